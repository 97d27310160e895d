#include "api/CandidatePackager.h"

#include <algorithm>
#include <sstream>

#include "model/Component.h"
#include "model/HybridState.h"
#include "model/Location.h"
#include "model/NameService.h"
#include "model/Transition.h"
#include "reasoning/Candidate.h"
#include "values/Value.h"

namespace VexoAPI_Impl {

namespace {

const VexoSystemModel::NameService& names() { return VexoSystemModel::NameService::getInstance(); }

std::string valueText(const VexoValue::Value* value) {
    if (value == nullptr) {
        return "UNKNOWN";
    }
    std::ostringstream text;
    text << *value;
    return text.str();
}

// emplace keeps the first pair of a name that occurs twice.
void addVariableValueStrings(const VexoSystemModel::HybridState::OwnedValueMap& values,
                             VexoAPI::FaultCandidate::VariableValues& out) {
    for (const auto& [variable, value] : values) {
        out.emplace(names().getName(*variable), valueText(value.get()));
    }
}

template <class Values>
void addTypedValues(const Values& values, VexoAPI::FaultCandidate::TypedValues& out) {
    for (const auto& [variable, value] : values) {
        out.emplace(names().getName(*variable), VexoAPI::VariableValue::of(value.get()));
    }
}

} // namespace

std::unique_ptr<VexoAPI::Diagnosis> CandidatePackager::getDiagnosis(const CandidateList& candidates, double time,
                                                                    bool faultless, const TypedValues& inputs) {
    std::vector<VexoAPI::FaultCandidate> faultCandidates = getFaultCandidates(candidates, time, inputs);
    // Stable, so equally probable candidates come out alike in every run.
    std::stable_sort(faultCandidates.begin(), faultCandidates.end(),
                     [](const VexoAPI::FaultCandidate& a, const VexoAPI::FaultCandidate& b) {
                         return a.getProbability() > b.getProbability();
                     });
    return std::make_unique<VexoAPI::Diagnosis>(std::move(faultCandidates), faultless);
}

std::vector<VexoAPI::FaultCandidate> CandidatePackager::getFaultCandidates(const CandidateList& candidates, double time,
                                                                           const TypedValues& inputs) {
    std::vector<VexoAPI::FaultCandidate> faultCandidates;
    faultCandidates.reserve(candidates.size());
    for (const VexoCandidate::Candidate* candidate : candidates) {
        faultCandidates.push_back(createFaultCandidate(*candidate, time, inputs));
    }
    return faultCandidates;
}

VexoAPI::FaultCandidate CandidatePackager::createFaultCandidate(const VexoCandidate::Candidate& candidate, double time,
                                                                const TypedValues& inputs) {
    // A candidate the timeout kept from reaching the time shows the newest state it has.
    const VexoSystemModel::HybridState* state = candidate.getHybridState(time);
    if (state == nullptr) {
        state = candidate.getCurrentHybridState();
    }
    if (state == nullptr) {
        return VexoAPI::FaultCandidate(createFaults(candidate), VexoAPI::Mode(), {});
    }
    return VexoAPI::FaultCandidate(createFaults(candidate), createMode(*state), createVariableValues(*state),
                                   createTypedValues(*state, inputs));
}

std::vector<VexoAPI::Fault> CandidatePackager::createFaults(const VexoCandidate::Candidate& candidate) {
    std::vector<VexoAPI::Fault> faults;
    for (const auto& [time, transition] : candidate.getTransitions()) {
        const VexoSystemModel::Location& from = transition->getFrom();
        faults.emplace_back(time, names().getName(from.getComponent()), names().getName(from),
                            names().getName(transition->getTo()), transition->getProbability());
    }
    return faults;
}

VexoAPI::Mode CandidatePackager::createMode(const VexoSystemModel::HybridState& state) {
    VexoAPI::Mode::LocationMap locations;
    const VexoSystemModel::SystemLocation& system = state.getLocations();
    for (unsigned long i = 0; i < system.size(); ++i) {
        const VexoSystemModel::Location* location = system.getLocations()[i];
        if (location != nullptr) {
            locations.emplace(names().getName(location->getComponent()), names().getName(*location));
        }
    }
    return VexoAPI::Mode(std::move(locations));
}

// A hybrid state keeps its values in four maps; together they hold every variable it knows.
VexoAPI::FaultCandidate::VariableValues
CandidatePackager::createVariableValues(const VexoSystemModel::HybridState& state) {
    VexoAPI::FaultCandidate::VariableValues values;
    addVariableValueStrings(state.getStateValues(), values);
    addVariableValueStrings(state.getDerivativeValues(), values);
    addVariableValueStrings(state.getAutonomousValues(), values);
    addVariableValueStrings(state.getOutputValues(), values);
    return values;
}

// The state's values first, as in the text form; then the inputs.
CandidatePackager::TypedValues CandidatePackager::createTypedValues(const VexoSystemModel::HybridState& state,
                                                                    const TypedValues& inputs) {
    TypedValues values;
    addTypedValues(state.getStateValues(), values);
    addTypedValues(state.getDerivativeValues(), values);
    addTypedValues(state.getAutonomousValues(), values);
    addTypedValues(state.getOutputValues(), values);
    values.insert(inputs.begin(), inputs.end());
    return values;
}

} // namespace VexoAPI_Impl
