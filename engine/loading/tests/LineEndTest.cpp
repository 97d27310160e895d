/*
 * Checks that model, harness and scenario texts with CRLF line ends load into exactly what their
 * LF versions load. load turns everything the three readers produce into one comparable text, or
 * returns the first message. The test builds the LF texts from a shipped example, pads them with
 * blank and comment lines, and compares the result against the same texts after withCrlf.
 */
#include <fstream>
#include <limits>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "loading/Scenario.h"
#include "loading/ScenarioReader.h"
#include "model/Transition.h"
#include "model/Variable.h"
#include "testing/LoadingFixture.h"
#include "values/ExpressionNode.h"

namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Puts a carriage return before every line feed, so "a\nb" becomes "a\r\nb"; a text already
// holding CRLF would get a doubled carriage return.
std::string withCrlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

class LineEndTest : public LoadingFixture, public ::testing::WithParamInterface<std::string> {
protected:
    // Everything the three files put into an empty model, as text; a failure gives the reader's message.
    std::string load(const std::string& model, const std::string& harness, const std::string& scenario) {
        startOver();
        std::ostringstream out;
        const std::string modelError = loadModel(model);
        // The harness initializes the model just loaded, so it is read only when the model loaded;
        // otherwise the model's message alone is returned.
        const std::string harnessError = modelError.empty() ? loadHarness(harness) : "";
        if (!modelError.empty() || !harnessError.empty()) {
            return modelError + harnessError;
        }
        // Guards print as addresses in the model's own listing; their trees are what counts.
        std::ostringstream listing;
        listing << *m_model;
        // Removing hexadecimal addresses makes two listings equal even though their objects sit at
        // different places.
        out << std::regex_replace(listing.str(), std::regex("0x[0-9a-f]+"), "") << "\n";
        for (const auto* transition : m_model->getTransitions()) {
            if (transition->getGuard() != nullptr) {
                out << transition->getGuard()->getExpression()->toString(true) << "\n";
            }
        }
        out << m_model->getCovariance().getProcessNoise() << "\n" << m_model->getCovariance().getSensorNoise() << "\n";
        for (const auto* output : m_model->getVariablePartition().outputs) {
            out << output->getSensorNoise() << " ";
        }
        VexoScenarioManager::Scenario loaded;
        std::unique_ptr<VexoReaders::ScenarioReader> reader(
            m_reader.createScenarioReader(writeFile(scenario, ".vas"), loaded));
        if (!reader) {
            return m_reader.getErrorMessage();
        }
        try {
            // With the largest double as the time every telemetry line is due, so the loop reads
            // the scenario to its end; a read error arrives as runtime_error and becomes the
            // result.
            while (reader->hasMoreTelemetry()) {
                reader->getTelemetry(std::numeric_limits<double>::max());
            }
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        out << loaded;
        return out.str();
    }
};

// Blank and comment lines are where a stray carriage return used to turn into a bad line.
TEST_P(LineEndTest, CrlfFilesLoadAsTheirLfTwins) {
    const std::string base = dataFile(GetParam());
    const std::string model = "\n" + fileText(base + ".vam");
    const std::string harness = fileText(base + ".vah") + "\n";
    const std::string scenario = "// a run\n\n" + fileText(base + ".vas") + "\n  \n// done\n";
    const std::string lf = load(model, harness, scenario);
    // Requiring "At time 4" makes sure the LF result is a full load with the scenario printed, not
    // a message the CRLF load could merely repeat.
    ASSERT_NE(lf.find("At time 4"), std::string::npos) << lf;
    EXPECT_EQ(load(withCrlf(model), withCrlf(harness), withCrlf(scenario)), lf);
}

INSTANTIATE_TEST_SUITE_P(Examples, LineEndTest, ::testing::Values("electrical", "tank"),
                         [](const auto& info) { return info.param; });

} // namespace
