#ifndef ZEL_SCORE_CANDIDATERANKING_H
#define ZEL_SCORE_CANDIDATERANKING_H

#include <zel/CandidateSet.h>
#include <zel/FaultSet.h>

#include <set>
#include <string>
#include <vector>

// A fault set named by "component=mode" entries. Fault parameters are left
// out: they are estimates, and an offset of -1.31 names the same fault as an
// injected offset of -1.3.
using FaultNames = std::set<std::string>;

FaultNames faultNames(const Zel::FaultSet& faults);
std::string faultLabel(const FaultNames& faults);

struct RankedCandidate {
    FaultNames faults;
    double weight;
};

// The candidates from the heaviest down; equal weights keep the set's order.
std::vector<RankedCandidate> rankCandidates(const Zel::CandidateSet& candidates);

// Whether the diagnosis's single heaviest candidate is exactly these faults. With
// no faults that is also the case when there is no candidate at all; a tie for
// the top isolates nothing.
bool isTopCandidate(const std::vector<RankedCandidate>& ranked, const FaultNames& faults);

#endif
