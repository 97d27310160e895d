/*
 * Reads a line-based scenario from an input stream and reports each timed entry to the scenario.
 * getTelemetry drives the reading: readScenarioLine fetches one non-blank line and splits it into
 * tokens, handleToken fills a ScenarioElement by token position, and handleScenarioElement
 * dispatches on the type word. m_latest carries the newest time across calls, so entries must stay
 * in time order over the whole file, not only within one call.
 */
#include "loading/VASReader.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

#include "loading/ByteOrderMark.h"
#include "loading/Scenario.h"
#include "model/NameService.h"
#include "model/Variable.h"
#include "values/StringUtilities.h"
#include "values/Tolerance.h"
#include "values/Value.h"
#include "values/ValueCreator.h"

namespace VexoReaders_Impl {

namespace {

// Starts the token and read error messages; the dispatch methods build their own prefix that
// carries the element's time.
const std::string TOKEN_PREFIX = "In Scenario file ";

// A file saved with CRLF line ends reads as the same file saved with LF.
void dropCarriageReturn(std::string& line) {
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
}

bool blank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

bool comment(const std::string& line) {
    const auto start = line.find_first_not_of(" \t");
    // Called only after the blank-line loop, so start is a real position and the comparison never
    // begins past the end.
    return line.compare(start, 2, "//") == 0;
}

std::unique_ptr<const VexoValue::Value> createValue(const ScenarioElement& element,
                                                    const VexoSystemModel::Variable& variable) {
    // The value is owned by the caller, which hands it on to the scenario with release.
    return std::unique_ptr<const VexoValue::Value>(
        VexoValue::ValueCreator::createValue(element.value, variable.getType(), variable.getDomain()));
}

} // namespace

// Reads and applies elements until one is dated after the requested time; that element is applied
// too, and the result tells how far past time it lies. Example: asked for 5 with lines at 3, 5 and
// 7, it handles all three and returns 2; if the file ends after 5, it returns 0.
double VASReader::getTelemetry(double time) {
    // Time of the last element handled in this call; it stays 0 when none is read.
    double last = 0.0;
    // A stream that failed short of its end would yield no line ever again.
    while (last <= time && m_input.good()) {
        ScenarioElement element;
        if (!readScenarioLine(element)) {
            // Comment lines and end of file give no element; the loop test decides whether to go
            // on.
            continue;
        }
        // Data dated before an earlier read would land behind a time already stepped through.
        const double previous = std::max(last, m_latest);
        if (element.time < previous) {
            std::ostringstream message;
            message << "Data in the scenario is not in chronological order."
                    << " Data for time: " << element.time << " appears after data for: " << previous;
            throw std::runtime_error(message.str());
        }
        handleScenarioElement(element);
        last = element.time;
        m_latest = element.time;
    }
    // Zero means no element beyond time was read; a call that read none, or only elements at time
    // 0, also returns zero.
    if (VexoUtilities::isEqual(last, time) || VexoUtilities::isEqual(last, 0.0)) {
        return 0.0;
    }
    return last - time;
}

// Only the end of the file ends the scenario: a failed read would silently drop what follows.
void VASReader::readFailure() const {
    if (!m_input.eof()) {
        throw std::runtime_error(TOKEN_PREFIX + "read failure");
    }
}

bool VASReader::readScenarioLine(ScenarioElement& element) {
    // Cleared first so fields a line does not give keep their defaults.
    element = ScenarioElement();
    if (m_input.eof()) {
        return false;
    }
    // Prompt a person only: piped scenario data must not put prompts into the output.
    if (&m_input == &std::cin && isatty(STDIN_FILENO) != 0) {
        std::cout << "> " << std::flush;
    }
    if (m_atStart) {
        skipByteOrderMark(m_input);
        m_atStart = false;
    }
    std::string line;
    // Blank lines are skipped here, so a false return below means a comment or end of file, never
    // a blank line.
    do {
        if (!std::getline(m_input, line)) {
            readFailure();
            return false;
        }
        dropCarriageReturn(line);
    } while (blank(line));
    if (comment(line)) {
        return false;
    }
    std::string token;
    unsigned index = 0;
    // Tokens are counted from zero so handleToken can tell time, type, name and value apart by
    // position.
    for (std::istringstream tokens(line); tokens >> token;) {
        handleToken(element, index++, token);
    }
    return true;
}

void VASReader::handleToken(ScenarioElement& element, unsigned index, const std::string& token) const {
    // Evaluated per token from the type already stored, which index 1 sets before the name and
    // value arrive; for STEP or an unknown type the third and fourth tokens are read and dropped.
    const bool named = element.type == "OBSERVE" || element.type == "COMMAND" || element.type == "RESET";
    const bool valued = element.type == "OBSERVE" || element.type == "RESET";
    switch (index) {
    case 0: {
        const auto real = VexoUtilities::parseRealString(token);
        if (!real.first) {
            throw std::runtime_error(TOKEN_PREFIX + "time '" + token + "' could not be parsed as a number");
        }
        // Written as a negated test so a NaN time is refused too.
        if (!(real.second >= 0.0)) {
            throw std::runtime_error(TOKEN_PREFIX + "time '" + token + "' is negative");
        }
        element.time = real.second;
        break;
    }
    case 1:
        element.type = token;
        break;
    case 2:
        if (named) {
            element.name = token;
        }
        break;
    case 3:
        if (valued) {
            element.value = token;
        }
        break;
    default:
        throw std::runtime_error(TOKEN_PREFIX + "Excess tokens");
    }
}

void VASReader::handleScenarioElement(const ScenarioElement& element) {
    const std::string prefix = "In Scenario File - At time: " + VexoUtilities::ftoa(element.time);
    if (element.type == "OBSERVE") {
        observe(element, prefix);
    } else if (element.type == "COMMAND") {
        command(element, prefix);
    } else if (element.type == "RESET") {
        resetState(element, prefix);
    } else if (element.type == "STEP") {
        m_scenario.assureTime(element.time);
    } else {
        throw std::runtime_error("Unhandled element type: '" + element.type + "'");
    }
}

void VASReader::observe(const ScenarioElement& element, const std::string& prefix) {
    const auto* variable = VexoSystemModel::NameService::getInstance().findVariable(element.name, true, nullptr);
    if (variable == nullptr) {
        throw std::runtime_error(prefix + " , Unknown variable: " + element.name);
    }
    if (element.value.empty()) {
        throw std::runtime_error(prefix + ", No value specified for observation Variable: " + element.name);
    }
    auto value = createValue(element, *variable);
    // Input is tested first, so a variable that is both input and output is reported as an input
    // only.
    if (variable->isInput()) {
        m_scenario.reportInputVariableValue(element.time, *variable, value.release());
    } else if (variable->isOutput()) {
        m_scenario.reportOutputVariableValue(element.time, *variable, value.release());
    } else {
        throw std::runtime_error(prefix + ", reported variable: " + element.name +
                                 " is neither an input nor an output Variable.");
    }
}

void VASReader::command(const ScenarioElement& element, const std::string& prefix) {
    const auto* command = VexoSystemModel::NameService::getInstance().findCommand(element.name, true, nullptr);
    if (command == nullptr) {
        throw std::runtime_error(prefix + " , Unknown Command: " + element.name);
    }
    m_scenario.reportCommand(element.time, *command);
}

void VASReader::resetState(const ScenarioElement& element, const std::string& prefix) {
    const auto* variable = VexoSystemModel::NameService::getInstance().findVariable(element.name, true, nullptr);
    // A state variable is one with a derivative; a variable without one is refused as unknown.
    if (variable == nullptr || variable->getDerivative() == nullptr) {
        throw std::runtime_error(prefix + " , Unknown State Variable: " + element.name);
    }
    if (element.value.empty()) {
        throw std::runtime_error(prefix + ", No value specified for Resetting State Variable: " + element.name);
    }
    m_scenario.reportStateVariableValue(element.time, *variable, createValue(element, *variable).release());
}

} // namespace VexoReaders_Impl
