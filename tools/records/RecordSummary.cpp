/*
 * Tallies parsed records into nine kinds and prints the tally as an aligned table with a total.
 * count maps each record to a slot through kindOf's chain of dynamic_cast tests, and print uses
 * the same slot number to pick its label from KEYWORDS. The order of KEYWORDS and the order of
 * kindOf's returns must therefore match. A record that matches none of the first eight types lands
 * in the last slot.
 */
#include "tools/records/RecordSummary.h"

#include <zel/CommandData.h>
#include <zel/DiagnosisData.h>
#include <zel/ErrorData.h>
#include <zel/FaultInjectData.h>
#include <zel/ProfilingData.h>
#include <zel/RecoveryData.h>
#include <zel/ScenarioData.h>
#include <zel/ScenarioStatusData.h>
#include <zel/SensorData.h>

#include <iomanip>
#include <numeric>

namespace {

// Indexed by kindOf's result and walked up to m_counts.size(), which is 9, so adding a kind means
// growing this array, the counts array and kindOf together.
const char* const KEYWORDS[] = {"scenarioInfo", "scenarioStatus", "sensors",        "command", "diagnosis",
                                "recoveryInfo", "profilingInfo",  "faultInjection", "error"};

template <class Record>
bool is(const Zel::ZelData& record) {
    // The pointer form yields null instead of throwing on a mismatch; it also accepts types
    // derived from Record, so the first matching test in kindOf wins.
    return dynamic_cast<const Record*>(&record) != nullptr;
}

} // namespace

void RecordSummary::count(const Zel::ZelData& record) { ++m_counts[kindOf(record)]; }

void RecordSummary::print(std::ostream& out) const {
    for (std::size_t kind = 0; kind < m_counts.size(); ++kind) {
        // Label left-aligned in 16 columns, count right-aligned in 8; the alignment flags stay set
        // on the stream afterwards.
        out << std::left << std::setw(16) << KEYWORDS[kind] << std::right << std::setw(8) << m_counts[kind] << '\n';
    }
    // The size_t initial value keeps the sum in size_t; a plain 0 would accumulate in int.
    std::size_t total = std::accumulate(m_counts.begin(), m_counts.end(), std::size_t(0));
    out << std::left << std::setw(16) << "total" << std::right << std::setw(8) << total << '\n';
}

std::size_t RecordSummary::kindOf(const Zel::ZelData& record) {
    using namespace Zel;
    if (is<ScenarioData>(record)) {
        return 0;
    }
    if (is<ScenarioStatusData>(record)) {
        return 1;
    }
    if (is<SensorData>(record)) {
        return 2;
    }
    if (is<CommandData>(record)) {
        return 3;
    }
    if (is<DiagnosisData>(record)) {
        return 4;
    }
    if (is<RecoveryData>(record)) {
        return 5;
    }
    if (is<ProfilingData>(record)) {
        return 6;
    }
    if (is<FaultInjectData>(record)) {
        return 7;
    }
    return 8;
}
