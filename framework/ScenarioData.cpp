/*
 * Builds and prints the scenario description record. The timed constructor delegates to the
 * untimed one and then sets the inherited timestamp, so both share one field list. put writes each
 * field under the 'scenarioInfo' head, with strings in single quotes and the length bare.
 */
#include "ScenarioData.h"

namespace Zel {

// The parameters list frameworkVersion after daVersion, but the members declare it before daName.
// Each member is set from its own parameter, so the order does not change any value.
ScenarioData::ScenarioData(const std::string& scenarioName, const std::string& system, const std::string& systemVersion,
                           const std::string& daName, const std::string& daVersion, const std::string& frameworkVersion,
                           std::int64_t scenarioLength, const std::string& notes)
    : scenarioName(scenarioName), system(system), systemVersion(systemVersion), frameworkVersion(frameworkVersion),
      daName(daName), daVersion(daVersion), notes(notes), scenarioLength(scenarioLength) {}

ScenarioData::ScenarioData(std::int64_t ts, const std::string& scenarioName, const std::string& system,
                           const std::string& systemVersion, const std::string& daName, const std::string& daVersion,
                           const std::string& frameworkVersion, std::int64_t scenarioLength, const std::string& notes)
    : ScenarioData(scenarioName, system, systemVersion, daName, daVersion, frameworkVersion, scenarioLength, notes) {
    // Set after delegation, since a delegating constructor cannot also initialise the base in its
    // initialiser list.
    timestamp = ts;
}

ScenarioData* ScenarioData::clone() const { return new ScenarioData(*this); }

std::ostream& ScenarioData::put(std::ostream& out) const {
    // Quotes inside the strings are written as they are; nothing is escaped.
    return putHead(out, "scenarioInfo") << " scenarioName = '" << scenarioName << "', system = '" << system
                                        << "', systemVersion = '" << systemVersion << "', daName = '" << daName
                                        << "', daVersion = '" << daVersion << "', frameworkVersion = '"
                                        << frameworkVersion << "', scenarioLength = " << scenarioLength << ", notes = '"
                                        << notes << "';" << std::endl;
}

} // namespace Zel
