#include "tools/score/RunScorer.h"

#include <algorithm>

#include <zel/ScenarioStatusData.h>

RunScore RunScorer::score(const Recording& recording) {
    RunScorer scorer;
    scorer.m_score.scenario = recording.scenarioName();
    for (const auto& record : recording.records()) {
        if (auto inject = dynamic_cast<const Zel::FaultInjectData*>(record.get())) {
            scorer.injection(*inject);
        } else if (auto diagnosis = dynamic_cast<const Zel::DiagnosisData*>(record.get())) {
            scorer.diagnosis(*diagnosis);
        } else if (auto profile = dynamic_cast<const Zel::ProfilingData*>(record.get())) {
            scorer.profiling(*profile);
        } else if (auto recovery = dynamic_cast<const Zel::RecoveryData*>(record.get())) {
            scorer.recovery(*recovery);
        } else if (auto error = dynamic_cast<const Zel::ErrorData*>(record.get())) {
            scorer.error(*error);
        } else if (auto status = dynamic_cast<const Zel::ScenarioStatusData*>(record.get())) {
            scorer.m_terminated = scorer.m_terminated || status->getStatus() == Zel::ScenarioStatusData::DA_ENDED;
        }
    }
    scorer.finish();
    return scorer.m_score;
}

// isInjection = false withdraws the component's fault; the run counts as
// recovered while no injected fault is active.
void RunScorer::injection(const Zel::FaultInjectData& record) {
    const Zel::Fault fault = record.getFault();
    if (!record.isInjection()) {
        m_active.erase(fault.getComponentID());
        return;
    }
    m_active[fault.getComponentID()] = fault.getModeID();
    m_score.injected.insert(fault.getComponentID() + "=" + fault.getModeID());
    m_isolatedSince.reset(); // a larger fault set has to be isolated anew
    if (!m_firstInjection) {
        m_firstInjection = record.timestamp;
    }
}

void RunScorer::diagnosis(const Zel::DiagnosisData& record) {
    m_lastRanking = rankCandidates(record.getCandidates());
    if (record.getDetectionSignal()) {
        if (m_active.empty()) {
            ++m_score.falseAlarms;
        } else if (!m_score.detectionTime) {
            m_score.detectionTime = record.timestamp - *m_firstInjection;
        }
    }
    if (!isTopCandidate(m_lastRanking, m_score.injected)) {
        m_isolatedSince.reset();
    } else if (!m_isolatedSince) {
        m_isolatedSince = record.timestamp;
    }
}

// Profiling figures are cumulative (CPU) or peaks (memory): the largest one
// counts. A process always has some heap, so a peak of 0 is one nobody
// measured.
void RunScorer::profiling(const Zel::ProfilingData& record) {
    m_score.cpuTime = std::max(m_score.cpuTime.value_or(0), record.cpuTime);
    if (record.maxMem > 0) {
        m_score.peakMemory = std::max(m_score.peakMemory.value_or(0), record.maxMem);
    }
}

// Only the oracle prices recovery; an algorithm's own recoveryInfo is its
// proposal. The oracle prices each stretch of the same active faults anew as
// the algorithm issues commands: the stretch's last price replaces its
// earlier ones, and the stretches add up.
void RunScorer::recovery(const Zel::RecoveryData& record) {
    if (record.source != "OR") {
        return;
    }
    const double earlier = m_pricedFaults == record.getFaults() ? m_stretchCost : 0.0;
    m_score.recoveryCost = m_score.recoveryCost.value_or(0.0) - earlier + record.getCost();
    m_pricedFaults = record.getFaults();
    m_stretchCost = record.getCost();
}

// The first error tells why the run is incomplete.
void RunScorer::error(const Zel::ErrorData& record) {
    if (m_score.incomplete.empty()) {
        m_score.incomplete = "error from " +
                             (record.source.empty() ? std::string("an unnamed source") : record.source) + ": " +
                             record.getError();
    }
}

void RunScorer::finish() {
    if (m_score.incomplete.empty() && !m_terminated) {
        m_score.incomplete = "no DA_TERMINATED";
    }
    for (const RankedCandidate& candidate : m_lastRanking) {
        if (candidate.faults == m_score.injected) {
            m_score.isolationWeight = candidate.weight;
            break;
        }
    }
    m_score.isolated = isTopCandidate(m_lastRanking, m_score.injected);
    if (m_score.isolated && m_isolatedSince && m_firstInjection) {
        m_score.timeToIsolation = std::max<std::int64_t>(0, *m_isolatedSince - *m_firstInjection);
    }
}
