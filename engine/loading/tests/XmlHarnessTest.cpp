/*
 * Checks the XML harness reader against a small flat model that SetUp loads before every test. A
 * table of faulty harness elements maps each one to the exact message the reader returns.
 * Process-noise cases check the default value and how values are checked. A full harness is
 * checked through the variables' flags, the initial state and the global parameters, and a final
 * test covers empty and unclosed documents. Every harness goes through loadXmlHarness. It returns
 * "" on success and keeps the resulting state in m_state; on failure it returns the message
 * without its file and line.
 */
#include <string>

#include "loading/Parameters.h"
#include "loading/tests/XmlFixture.h"
#include "model/Component.h"
#include "model/HybridState.h"
#include "model/Location.h"
#include "model/NameService.h"
#include "model/SystemLocation.h"
#include "model/Variable.h"
#include "testing/CaseName.h"
#include "values/RealValue.h"

namespace {

// Component E has no locations, and R.x belongs to Q even though its name has no Q prefix. P.h is
// the only state variable, so it is the only one that needs an initial value.
const char* const MODEL =
    "<System type=\"Flat\"><Component name=\"P\"/><Component name=\"Q\"/>"
    "<Component name=\"E\"/><Location name=\"P.on\" component=\"P\"/><Location name=\"P.off\" component=\"P\"/>"
    "<Location name=\"R.x\" component=\"Q\"/>"
    "<Variable name=\"P.h\" type=\"Real\" state=\"true\"/>"
    "<Variable name=\"P.u\" type=\"Real\"/><Variable name=\"P.y\" type=\"Real\"/></System>";

// P needs an initial location and P.h an initial value in every harness.
const std::string BASE = "<Component name=\"P\" initiallocation=\"on\"/><Component name=\"Q\" initiallocation=\"R.x\"/>"
                         "<Variable name=\"P.h\" state=\"true\" initialvalue=\"1\"/>";

class XmlHarnessTest : public XmlFixture {
protected:
    // The model has to load before any harness can refer to it; ASSERT ends the test at once if it
    // does not.
    void SetUp() override {
        XmlFixture::SetUp();
        ASSERT_EQ(loadXmlModel(MODEL), "");
    }

    // The elements are placed after BASE. As a result, a second initialvalue for P.h meets the one
    // already given and fails with "already given".
    std::string harness(const std::string& elements) {
        return loadXmlHarness("<?xml version=\"1.0\"?><Harness>" + BASE + elements + "</Harness>");
    }

    // Looks the variable up by its full name in the NameService singleton. Tests pass only names
    // that MODEL declares.
    const VexoSystemModel::Variable& variable(const std::string& name) {
        return *VexoSystemModel::NameService::getInstance().findVariable(name, true, nullptr);
    }
};

struct ElementCase {
    std::string elements;
    std::string message;
};

// P marks messages from the parser's own checks and L marks those from the loading step. Messages
// with neither prefix are passed on as they are.
const std::string P = "In VXH Parser - ";
const std::string L = "Loading XML Harness - ";

// "idle" is looked up as "P.idle", so a short location name gets the component's name in front,
// while "R.x" is taken as written. The last case shows that state="TRUE" is accepted in any letter
// case: the load gets as far as the duplicate initial value.
const ElementCase ELEMENT_CHECKS[] = {
    {"<Widget/>", P + "Unknown Start Element: Widget"},
    {"<Component initiallocation=\"on\"/>", P + "Component is missing 'name' attribute"},
    {"<Component name=\"P\"/>", P + "Component is missing 'initiallocation' attribute"},
    {"<Component name=\"Z\" initiallocation=\"on\"/>", L + "Cannot find Component 'Z' specified in harness file"},
    {"<Component name=\"P\" initiallocation=\"idle\"/>", L + "Cannot find Location 'P.idle' specified in harness file"},
    {"<Component name=\"E\" initiallocation=\"P.on\"/>", L + "Component 'E' does not have Locations."},
    {"<Component name=\"P\" initiallocation=\"R.x\"/>", L + "Location 'R.x' does not belong to Component 'P'"},
    {"<Variable input=\"true\"/>", P + "Variable is missing 'name' attribute"},
    {"<Variable name=\"P.zz\" input=\"true\"/>", P + "Cannot find Variable 'P.zz' specified in harness file"},
    {"<Variable name=\"P.y\" output=\"true\" sensornoise=\"0.1x\"/>", P + "Sensor noise value is not a number"},
    {"<Variable name=\"P.y\" output=\"true\" sensornoise=\"-0.1\"/>", P + "Sensor noise value is negative"},
    {"<Variable name=\"P.u\" state=\"true\" initialvalue=\"1\"/>",
     P + "Variable: P.u specified in harness file is not a state variable"},
    {"<Variable name=\"P.h\" state=\"true\"/>", P + "Missing initial value"},
    {"<Variable name=\"P.h\" state=\"true\" initialvalue=\"2\"/>", "Initial Value already given for P.h"},
    {"<Variable name=\"P.u\" state=\"false\"/><Variable name=\"P.h\" state=\"TRUE\" initialvalue=\"2\"/>",
     "Initial Value already given for P.h"},
    {"<Parameter value=\"3\"/>", P + "Parameter is missing 'name' attribute"},
    {"<Parameter name=\"maximumcandidatecount\"/>", P + "Missing value for parameter: maximumcandidatecount"},
    {"<Parameter name=\"colour\" value=\"red\"/>", "Unknown or unimplemented parameter: colour"},
    {"<Parameter name=\"historytime\" value=\"0\"/>", "Invalid value for History Time parameter in harness file: 0"},
};

class HarnessElementTest : public XmlHarnessTest, public ::testing::WithParamInterface<ElementCase> {};

TEST_P(HarnessElementTest, ElementChecksRefuseWithTheirMessages) {
    EXPECT_EQ(harness(GetParam().elements), GetParam().message);
}

// Each instance is named from its index and its element text.
INSTANTIATE_TEST_SUITE_P(Refused, HarnessElementTest, ::testing::ValuesIn(ELEMENT_CHECKS),
                         [](const auto& info) { return caseName(info.index, info.param.elements); });

struct NoiseCase {
    const char* attribute;
    std::string message;
    // noise is checked only when message is empty, that is, when the load is expected to succeed.
    double noise;
};

// Lets ctest list the case by its attribute rather than by its bytes.
void PrintTo(const NoiseCase& c, std::ostream* out) { *out << '"' << c.attribute << '"'; }

// Without the attribute, the noise defaults to 1e-8. Zero is accepted, a word is refused by the
// parser, and a negative number is refused by a later check whose message has no prefix.
const NoiseCase PROCESS_NOISES[] = {
    {"", "", 1e-8},
    {" processnoise=\"0.25\"", "", 0.25},
    {" processnoise=\"0\"", "", 0.0},
    {" processnoise=\"much\"", P + "Invalid Process Noise Value", 0.0},
    {" processnoise=\"-1\"", "Negative value for noise", 0.0},
};

class XmlProcessNoiseTest : public XmlHarnessTest, public ::testing::WithParamInterface<NoiseCase> {};

TEST_P(XmlProcessNoiseTest, ProcessNoiseIsCheckedOnlyWhenGiven) {
    // Built without BASE, so that the attribute lands inside P.h's own Variable element.
    const std::string text = std::string("<Harness><Component name=\"P\" initiallocation=\"on\"/>"
                                         "<Component name=\"Q\" initiallocation=\"R.x\"/>"
                                         "<Variable name=\"P.h\" state=\"true\" initialvalue=\"4\"") +
                             GetParam().attribute + "/></Harness>";
    ASSERT_EQ(loadXmlHarness(text), GetParam().message);
    // A refused harness leaves no state, so the variable is read only after a successful load.
    if (GetParam().message.empty()) {
        EXPECT_DOUBLE_EQ(variable("P.h").getProcessNoise(), GetParam().noise);
    }
}

INSTANTIATE_TEST_SUITE_P(Attributes, XmlProcessNoiseTest, ::testing::ValuesIn(PROCESS_NOISES),
                         [](const auto& info) { return caseName(info.index, info.param.attribute); });

TEST_F(XmlHarnessTest, DeclarationsReachTheInitialStateAndParameters) {
    // The P.off entry here comes after BASE's "on" and wins without any error, unlike a repeated
    // initial value. input="True" counts as true, while output="no" leaves the flag false.
    ASSERT_EQ(harness("<Component name=\"P\" initiallocation=\"P.off\"/>"
                      "<Variable name=\"P.u\" input=\"True\" output=\"no\"/>"
                      "<Variable name=\"P.y\" output=\"true\" sensornoise=\"0.5\"/>"
                      "<Parameter name=\"MaximumCandidateCount\" value=\"4\"/>"
                      "<Parameter name=\"noisemodel\" value=\"constant\"/>"),
              "");
    EXPECT_TRUE(variable("P.u").isInput());
    EXPECT_FALSE(variable("P.u").isOutput());
    EXPECT_TRUE(variable("P.y").isOutput());
    EXPECT_DOUBLE_EQ(variable("P.y").getSensorNoise(), 0.5);
    const auto& names = VexoSystemModel::NameService::getInstance();
    const auto* component = names.findComponent("P", true, nullptr);
    EXPECT_EQ(m_state->getLocations().getLocation(*component), names.findLocation("P.off", true, nullptr));
    const auto* value = dynamic_cast<const VexoValue::RealValue*>(m_state->getValue(variable("P.h")));
    ASSERT_NE(value, nullptr);
    EXPECT_DOUBLE_EQ(value->getMagnitude(), 1.0);
    // Parameter names match in any letter case; MaximumCandidateCount sets the value that the
    // table above spells in lower case. The values sit in the Parameters singleton, not in
    // m_state.
    EXPECT_EQ(VexoParameters::Parameters::getInstance().getMaximumCandidateCount(), 4u);
    EXPECT_EQ(VexoParameters::Parameters::getInstance().getNoiseType(), VexoParameters::CONSTANT_NOISE);
}

TEST_F(XmlHarnessTest, EndOfDocumentStillAsksForTheInitialState) {
    // An empty file is not a parse error. The reader reaches the end and reports the first initial
    // value or location that is missing, which is P's location.
    EXPECT_EQ(loadXmlHarness(""),
              "At least one initial location or value is missing: no initial location for Component 'P'");
    // A harness that is never closed fails in the XML parser before the initial state is checked.
    EXPECT_EQ(loadXmlHarness("<Harness>" + BASE), "Unclosed element \"Harness\"");
}

} // namespace
