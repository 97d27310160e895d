#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "api/Diagnosis.h"

namespace VexoCandidate {
class Candidate;
}

namespace VexoSystemModel {
class HybridState;
}

namespace VexoAPI_Impl {

// Turns the engine's candidates into a diagnosis made only of names, numbers and value texts.
class CandidatePackager {
public:
    using CandidateList = std::vector<const VexoCandidate::Candidate*>;

    using TypedValues = VexoAPI::FaultCandidate::TypedValues;

    // One fault candidate per set of mode changes: candidates that differ only in the times of their
    // changes are one, each fault spanning the onset times among them, and its mode and values are
    // those of the candidate with the earliest onsets. Ranked by decreasing probability; sets of
    // equal probability keep the order of their first candidate in the list. The input values,
    // which a candidate's state does not hold, join each candidate's typed values.
    static std::unique_ptr<VexoAPI::Diagnosis> getDiagnosis(const CandidateList& candidates, double time,
                                                            bool faultless, const TypedValues& inputs = {});
    // One fault candidate per engine candidate, in the list's order.
    static std::vector<VexoAPI::FaultCandidate> getFaultCandidates(const CandidateList& candidates, double time,
                                                                   const TypedValues& inputs = {});
    // Stateless.
    bool invariant() const { return true; }

private:
    // The onset times of one fault of a set: earliest and latest.
    using Onsets = std::vector<std::pair<double, double>>;

    static std::vector<CandidateList> groupByFaultSet(const CandidateList& candidates);
    static VexoAPI::FaultCandidate createGroupCandidate(const CandidateList& group, double time,
                                                        const TypedValues& inputs);
    static VexoAPI::FaultCandidate createFaultCandidate(const VexoCandidate::Candidate& candidate,
                                                        std::vector<VexoAPI::Fault> faults, double time,
                                                        const TypedValues& inputs);
    static std::vector<VexoAPI::Fault> createFaults(const VexoCandidate::Candidate& candidate, const Onsets& onsets);
    static VexoAPI::Mode createMode(const VexoSystemModel::HybridState& state);
    static VexoAPI::FaultCandidate::VariableValues createVariableValues(const VexoSystemModel::HybridState& state);
    static VexoAPI::FaultCandidate::TypedValues createTypedValues(const VexoSystemModel::HybridState& state,
                                                                  const VexoCandidate::Candidate& candidate,
                                                                  double time, const TypedValues& inputs);
};

} // namespace VexoAPI_Impl
