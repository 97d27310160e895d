/*
 * Defines the status names and the record that carries one of them. Both constructors pass the
 * given text through known, which returns the matching constant. As a result, each stored status
 * is one of the seven names.
 */
#include "ScenarioStatusData.h"

namespace Zel {

const std::string ScenarioStatusData::SDS_AWAITING_DA = "SDS_AWAITING_DA";
const std::string ScenarioStatusData::DA_READY = "DA_READY";
const std::string ScenarioStatusData::SR_READY = "SR_READY";
// The constant names differ from their texts: STARTED is written SCENARIO_STARTED, SDS_ENDED is
// SCENARIO_ENDED and DA_ENDED is DA_TERMINATED.
const std::string ScenarioStatusData::STARTED = "SCENARIO_STARTED";
const std::string ScenarioStatusData::SDS_ENDED = "SCENARIO_ENDED";
const std::string ScenarioStatusData::DA_ENDED = "DA_TERMINATED";
const std::string ScenarioStatusData::UNKNOWN = "UNKNOWN";

ScenarioStatusData::ScenarioStatusData(const std::string& status) : m_status(known(status)) {}

ScenarioStatusData::ScenarioStatusData(std::int64_t ts, const std::string& status)
    : ZelData(ts), m_status(known(status)) {}

const std::string& ScenarioStatusData::known(const std::string& status) {
    // Matching is exact and case-sensitive, so "sr_ready" becomes UNKNOWN.
    for (const std::string* name : {&SDS_AWAITING_DA, &DA_READY, &SR_READY, &STARTED, &SDS_ENDED, &DA_ENDED}) {
        if (status == *name) {
            return *name;
        }
    }
    return UNKNOWN;
}

ScenarioStatusData* ScenarioStatusData::clone() const { return new ScenarioStatusData(*this); }

std::ostream& ScenarioStatusData::put(std::ostream& out) const {
    return putHead(out, "scenarioStatus") << ' ' << m_status << ';' << std::endl;
}

} // namespace Zel
