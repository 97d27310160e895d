/*
 * Turns diagnosis candidates into sets of "component=mode" names, orders them by weight, and
 * decides whether one fault set is the sole top candidate. rankCandidates builds its entries with
 * faultNames, isTopCandidate reads that ranking, and faultLabel turns a name set into display
 * text.
 */
#include "tools/score/CandidateRanking.h"

#include <algorithm>

FaultNames faultNames(const Zel::FaultSet& faults) {
    FaultNames names;
    for (const Zel::Fault& fault : faults) {
        // Two faults with the same component and mode collapse into one entry.
        names.insert(fault.getComponentID() + "=" + fault.getModeID());
    }
    return names;
}

std::string faultLabel(const FaultNames& faults) {
    if (faults.empty()) {
        return "no fault";
    }
    std::string label;
    for (const std::string& name : faults) {
        // The set iterates in sorted order, so {"b=x", "a=y"} gives "a=y b=x" whatever order the
        // faults came in.
        label += (label.empty() ? "" : " ") + name;
    }
    return label;
}

std::vector<RankedCandidate> rankCandidates(const Zel::CandidateSet& candidates) {
    std::vector<RankedCandidate> ranked;
    for (const Zel::Candidate& candidate : candidates) {
        ranked.push_back({faultNames(candidate.getFaults()), candidate.getWeight()});
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const RankedCandidate& a, const RankedCandidate& b) { return a.weight > b.weight; });
    return ranked;
}

bool isTopCandidate(const std::vector<RankedCandidate>& ranked, const FaultNames& faults) {
    if (ranked.empty()) {
        return faults.empty();
    }
    // Checking only the second entry suffices because the ranking is sorted heaviest first.
    const bool tied = ranked.size() > 1 && ranked[1].weight == ranked[0].weight;
    return !tied && ranked[0].faults == faults;
}
