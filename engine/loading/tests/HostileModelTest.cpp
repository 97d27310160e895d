#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "loading/Scenario.h"
#include "loading/VASReader.h"
#include "loading/tests/XmlFixture.h"
#include "model/NameService.h"
#include "testing/CaseName.h"

namespace {

// Inputs built to break a reader: each must end in a load or in a message, within
// bounded time and memory. The cases are generated, not stored, as most are megabytes.
class HostileModelTest : public XmlFixture {
protected:
    static std::string repeat(const std::string& text, size_t count) {
        std::string result;
        result.reserve(text.size() * count);
        for (size_t i = 0; i < count; ++i) {
            result += text;
        }
        return result;
    }

    static std::string realModel(const std::string& constraint) {
        return "Component P\nLocation P.on P\nVariable P.x Real false NONE\nVariable P.y Real false NONE\n"
               "Constraint " +
               constraint + " P.on true\n";
    }
};

struct Case {
    const char* name;
    std::function<std::string()> text;
    const char* extension;
    const char* expected; // "" when the file loads
};

class HostileTextTest : public HostileModelTest, public ::testing::WithParamInterface<Case> {
public:
    static std::vector<Case> cases();
};

std::vector<Case> HostileTextTest::cases() {
    return {
        {"deep parentheses", [] { return realModel("P.x=" + repeat("(", 10000) + "P.y" + repeat(")", 10000)); }, ".vam",
         "memory exhausted"},
        {"million terms", [] { return realModel("P.x=P.y" + repeat("+P.y", 999999)); }, ".vam", ""},
        {"huge number", [] { return realModel("P.x=" + repeat("9", 400)); }, ".vam",
         "Unable to parse number accepted by lexer"},
        {"tiny number", [] { return realModel("P.x=0." + repeat("0", 400) + "1"); }, ".vam",
         "Unable to parse number accepted by lexer"},
        {"huge constant", [] { return "Constant P.k Real 1e999\n"; }, ".vam", "Read failure"},
        {"tiny constant", [] { return "Constant P.k Real 1e-999\n"; }, ".vam", ""},
        {"enormous identifier", [] { return "Component " + repeat("C", 1000000) + "\n"; }, ".vam", ""},
        {"non-UTF-8 name", [] { return std::string("Component P\xff\xfe\nLocation P\xff\xfe.on P\xff\xfe\n"); }, ".vam",
         "Component name 'P\xff\xfe' is not an identifier"},
        {"non-UTF-8 in constraint", [] { return realModel("P.x=\xc3\x28P.y"); }, ".vam",
         "At position 4: Bad character '\xc3'"},
        {"deep components", [] { return nested(repeat("<Component name=\"C\">", 999) + repeat("</Component>", 999)); },
         ".vxm", ""},
        {"too deep components",
         [] { return nested(repeat("<Component name=\"C\">", 40000) + repeat("</Component>", 40000)); }, ".vxm",
         "In element \"Component\" is nested deeper than 1000 elements"},
        {"non-UTF-8 XML", [] { return flat("<Component name=\"\xff\xfe\"/>"); }, ".vxm",
         "Component name '\xff\xfe' is not an identifier"},
    };
}

TEST_P(HostileTextTest, HostileModelsGiveMessages) {
    const Case& c = GetParam();
    const std::string text = c.text();
    const std::string outcome = std::string(c.extension) == ".vxm" ? loadXmlModel(text) : loadModel(text);
    if (*c.expected == '\0') {
        EXPECT_EQ(outcome, "");
    } else {
        EXPECT_NE(outcome.find(c.expected), std::string::npos) << outcome.substr(0, 200);
    }
}

INSTANTIATE_TEST_SUITE_P(Generated, HostileTextTest, ::testing::ValuesIn(HostileTextTest::cases()),
                         [](const auto& info) { return caseName(info.index, info.param.name); });

// Files that stop anywhere: every cut of the shipped models ends in a load or a message,
// and the reader is not left in a state that refuses the whole file afterwards.
class CutModelTest : public HostileModelTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(CutModelTest, ModelsCutAnywhereGiveMessages) {
    std::ifstream file(dataFile(GetParam()));
    const std::string whole((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(whole.size(), 100u);
    const bool xml = GetParam().find(".vxm") != std::string::npos;
    // An XML model is complete only with its System end tag: every shorter cut is refused,
    // but for the XML declaration alone, an empty document.
    const size_t complete = xml ? whole.find("</System>") + 9 : 0;
    const size_t declared = whole.find("?>") + 2;
    // Every cut needs an empty model of its own.
    for (size_t cut = 1; cut < whole.size(); cut += xml && cut < 64 ? 1 : 7) {
        startOver();
        const std::string outcome = xml ? loadXmlModel(whole.substr(0, cut)) : loadModel(whole.substr(0, cut));
        EXPECT_TRUE(outcome.empty() || outcome.find_first_not_of(" \n") != std::string::npos) << cut;
        const bool declarationOnly = cut >= declared && whole.find('<', declared) >= cut;
        EXPECT_TRUE(cut >= complete || declarationOnly || !outcome.empty()) << cut;
    }
    startOver();
    EXPECT_EQ(xml ? loadXmlModel(whole) : loadModel(whole), "");
}

INSTANTIATE_TEST_SUITE_P(Shipped, CutModelTest, ::testing::Values("tank.vam", "tank.vxm"),
                         [](const auto& info) { return caseName(info.index, info.param); });

// A byte-order mark is the UTF-8 signature some editors write first: every reader skips it.
TEST_F(HostileModelTest, ByteOrderMarkIsSkippedByEveryReader) {
    const std::string mark = "\xEF\xBB\xBF";
    ASSERT_EQ(loadModel(mark + "Component P\nLocation P.on P\nVariable P.y Real false NONE\n"), "");
    ASSERT_EQ(loadHarness(mark + "Component P on\nOutputVariable P.y\n"), "");
    std::istringstream input(mark + "// a comment\n1 STEP\n");
    VexoScenarioManager::Scenario scenario;
    VexoReaders_Impl::VASReader reader(input, scenario);
    EXPECT_DOUBLE_EQ(reader.getTelemetry(1.0), 0.0);
    EXPECT_FALSE(reader.hasMoreTelemetry());
    startOver();
    EXPECT_EQ(loadXmlModel(mark + flat("<Component name=\"P\"/>")), "");
    EXPECT_EQ(loadXmlHarness(mark + "<Harness/>"), "");
}

// A scenario of a million times is read line by line: the reader keeps up and holds no backlog.
TEST_F(HostileModelTest, MillionTimesScenarioReadsThrough) {
    ASSERT_EQ(loadModel("Component P\nLocation P.on P\nVariable P.y Real false NONE\n"), "");
    ASSERT_EQ(loadHarness("Component P on\nOutputVariable P.y\n"), "");
    std::string text;
    const int times = 1000000;
    for (int t = 0; t < times; ++t) {
        text += std::to_string(t) + " STEP\n";
    }
    std::istringstream input(text);
    VexoScenarioManager::Scenario scenario;
    VexoReaders_Impl::VASReader reader(input, scenario);
    int calls = 0;
    for (double time = 0; reader.hasMoreTelemetry() && calls <= times; ++calls) {
        time += reader.getTelemetry(time) + 1;
    }
    EXPECT_FALSE(reader.hasMoreTelemetry());
}

} // namespace
