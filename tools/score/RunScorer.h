#ifndef ZEL_SCORE_RUNSCORER_H
#define ZEL_SCORE_RUNSCORER_H

#include "tools/score/Recording.h"
#include "tools/score/RunScore.h"

#include <zel/DiagnosisData.h>
#include <zel/ErrorData.h>
#include <zel/FaultInjectData.h>
#include <zel/ProfilingData.h>
#include <zel/RecoveryData.h>

#include <map>

// Scores a run against the faults injected into it, walking its records once.
class RunScorer {
public:
    static RunScore score(const Recording& recording);

private:
    void injection(const Zel::FaultInjectData& record);
    void diagnosis(const Zel::DiagnosisData& record);
    void profiling(const Zel::ProfilingData& record);
    void recovery(const Zel::RecoveryData& record);
    void error(const Zel::ErrorData& record);
    void finish();

    RunScore m_score;
    std::map<std::string, std::string> m_active; // component -> injected mode
    std::optional<std::int64_t> m_firstInjection;
    std::optional<std::int64_t> m_isolatedSince;
    std::vector<RankedCandidate> m_lastRanking;
    bool m_terminated = false;
    // The faults of the oracle's last price, and that price.
    std::optional<Zel::FaultSet> m_pricedFaults;
    double m_stretchCost = 0.0;
};

#endif
