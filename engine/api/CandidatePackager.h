#pragma once

#include <memory>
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

    // Ranked by decreasing probability; candidates of equal probability keep the list's order. The
    // input values, which a candidate's state does not hold, join each candidate's typed values.
    static std::unique_ptr<VexoAPI::Diagnosis> getDiagnosis(const CandidateList& candidates, double time,
                                                            bool faultless, const TypedValues& inputs = {});
    static std::vector<VexoAPI::FaultCandidate> getFaultCandidates(const CandidateList& candidates, double time,
                                                                   const TypedValues& inputs = {});
    // Stateless.
    bool invariant() const { return true; }

private:
    static VexoAPI::FaultCandidate createFaultCandidate(const VexoCandidate::Candidate& candidate, double time,
                                                        const TypedValues& inputs);
    static std::vector<VexoAPI::Fault> createFaults(const VexoCandidate::Candidate& candidate);
    static VexoAPI::Mode createMode(const VexoSystemModel::HybridState& state);
    static VexoAPI::FaultCandidate::VariableValues createVariableValues(const VexoSystemModel::HybridState& state);
    static VexoAPI::FaultCandidate::TypedValues createTypedValues(const VexoSystemModel::HybridState& state,
                                                                  const TypedValues& inputs);
};

} // namespace VexoAPI_Impl
