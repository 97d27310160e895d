#include "api/CandidatePackager.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "model/Component.h"
#include "model/HybridState.h"
#include "model/Location.h"
#include "model/NameService.h"
#include "model/Transition.h"
#include "reasoning/Candidate.h"
#include "reasoning/FaultSet.h"
#include "values/Tolerance.h"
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

// Each change's time as both earliest and latest onset, in the set's order.
std::vector<std::pair<double, double>> onsetsOf(const VexoCandidate::Candidate& candidate) {
    std::vector<std::pair<double, double>> onsets;
    for (const auto& change : VexoReasoningEngine_Impl::FaultSet::inSetOrder(candidate)) {
        onsets.emplace_back(change.first, change.first);
    }
    return onsets;
}

} // namespace

std::unique_ptr<VexoAPI::Diagnosis> CandidatePackager::getDiagnosis(const CandidateList& candidates, double time,
                                                                    bool faultless, const TypedValues& inputs) {
    std::vector<VexoAPI::FaultCandidate> faultCandidates;
    for (const CandidateList& group : groupByFaultSet(candidates)) {
        faultCandidates.push_back(createGroupCandidate(group, time, inputs));
    }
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
        faultCandidates.push_back(
            createFaultCandidate(*candidate, createFaults(*candidate, onsetsOf(*candidate)), time, inputs));
    }
    return faultCandidates;
}

// In the order of each set's first candidate.
std::vector<CandidatePackager::CandidateList> CandidatePackager::groupByFaultSet(const CandidateList& candidates) {
    std::vector<CandidateList> groups;
    std::map<VexoReasoningEngine_Impl::FaultSet, std::size_t> places;
    for (const VexoCandidate::Candidate* candidate : candidates) {
        const auto place = places.emplace(VexoReasoningEngine_Impl::FaultSet(*candidate), groups.size());
        if (place.second) {
            groups.emplace_back();
        }
        groups[place.first->second].push_back(candidate);
    }
    return groups;
}

// The candidate whose onsets, in the set's order, come first stands for the group.
VexoAPI::FaultCandidate CandidatePackager::createGroupCandidate(const CandidateList& group, double time,
                                                                const TypedValues& inputs) {
    const VexoCandidate::Candidate* earliest = group.front();
    Onsets earliestOnsets = onsetsOf(*earliest);
    Onsets onsets = earliestOnsets;
    for (const VexoCandidate::Candidate* candidate : group) {
        const Onsets own = onsetsOf(*candidate);
        if (own < earliestOnsets) {
            earliest = candidate;
            earliestOnsets = own;
        }
        for (std::size_t i = 0; i < onsets.size(); ++i) {
            onsets[i] = {std::min(onsets[i].first, own[i].first), std::max(onsets[i].second, own[i].second)};
        }
    }
    return createFaultCandidate(*earliest, createFaults(*earliest, onsets), time, inputs);
}

VexoAPI::FaultCandidate CandidatePackager::createFaultCandidate(const VexoCandidate::Candidate& candidate,
                                                                std::vector<VexoAPI::Fault> faults, double time,
                                                                const TypedValues& inputs) {
    // A candidate the timeout kept from reaching the time shows the newest state it has.
    const VexoSystemModel::HybridState* state = candidate.getHybridState(time);
    if (state == nullptr) {
        state = candidate.getCurrentHybridState();
    }
    if (state == nullptr) {
        return VexoAPI::FaultCandidate(std::move(faults), VexoAPI::Mode(), {});
    }
    return VexoAPI::FaultCandidate(std::move(faults), createMode(*state), createVariableValues(*state),
                                   createTypedValues(*state, candidate, time, inputs));
}

// In the set's order, each with its onset times; then in time order of the earliest onsets, a set
// of changes at one time keeping the set's order.
std::vector<VexoAPI::Fault> CandidatePackager::createFaults(const VexoCandidate::Candidate& candidate,
                                                            const Onsets& onsets) {
    const auto changes = VexoReasoningEngine_Impl::FaultSet::inSetOrder(candidate);
    std::vector<VexoAPI::Fault> faults;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const VexoSystemModel::Transition& transition = *changes[i].second;
        const VexoSystemModel::Location& from = transition.getFrom();
        faults.emplace_back(onsets[i].first, onsets[i].second, names().getName(from.getComponent()),
                            names().getName(from), names().getName(transition.getTo()), transition.getProbability());
    }
    std::stable_sort(faults.begin(), faults.end(),
                     [](const VexoAPI::Fault& a, const VexoAPI::Fault& b) { return a.getTime() < b.getTime(); });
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

// The state's values first, as in the text form; then the inputs; then the variables the state does
// not keep (those that only link constraints), as the candidate's last test at the time left them.
CandidatePackager::TypedValues CandidatePackager::createTypedValues(const VexoSystemModel::HybridState& state,
                                                                    const VexoCandidate::Candidate& candidate,
                                                                    double time, const TypedValues& inputs) {
    TypedValues values;
    addTypedValues(state.getStateValues(), values);
    addTypedValues(state.getDerivativeValues(), values);
    addTypedValues(state.getAutonomousValues(), values);
    addTypedValues(state.getOutputValues(), values);
    values.insert(inputs.begin(), inputs.end());
    if (VexoUtilities::isEqual(candidate.getLastPropagatedTime(), time)) {
        addTypedValues(candidate.getLatestValues(), values);
    }
    return values;
}

} // namespace VexoAPI_Impl
