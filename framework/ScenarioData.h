/*
 * Declares the scenario description record, whose public fields are set by the constructors and
 * written by put.
 */
#ifndef ZEL_SCENARIODATA_H
#define ZEL_SCENARIODATA_H

#include "ZelData.h"

namespace Zel {

// Description of the scenario being run and of the algorithm under test.
class ScenarioData : public ZelData {
public:
    // The parameter order is scenario name, system and its version, algorithm name and version,
    // framework version, length and notes. This differs from the field order below, so take care
    // when passing arguments by position.
    ScenarioData(const std::string& scenarioName, const std::string& system, const std::string& systemVersion,
                 const std::string& daName, const std::string& daVersion, const std::string& frameworkVersion,
                 std::int64_t scenarioLength, const std::string& notes);
    ScenarioData(std::int64_t ts, const std::string& scenarioName, const std::string& system,
                 const std::string& systemVersion, const std::string& daName, const std::string& daVersion,
                 const std::string& frameworkVersion, std::int64_t scenarioLength, const std::string& notes);

    ScenarioData* clone() const override;
    std::ostream& put(std::ostream& out) const override;

    std::string scenarioName;
    std::string system;
    std::string systemVersion;
    std::string frameworkVersion;
    std::string daName;
    std::string daVersion;
    std::string notes;
    std::int64_t scenarioLength;
};

} // namespace Zel

#endif
