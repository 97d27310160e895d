#include "filters/SystemLocationAdvancer.h"

#include "model/Bindings.h"
#include "model/Constraint.h"
#include "model/HybridState.h"
#include "model/Location.h"
#include "model/SystemLocation.h"
#include "model/Transition.h"
#include "model/Variable.h"
#include "values/RealValue.h"
#include "values/Sampling.h"
#include "values/Tolerance.h"

namespace VexoFilters_Impl {

using VexoSystemModel::Location;
using VexoSystemModel::Transition;
using VexoSystemModel::Variable;
using VexoValue::RealValue;
using VexoValue::Value;

// Ordered by interning rank rather than by address, so ties and the random mapping are the same in
// every run. Each entry keeps the reset values of the first round that reached it: only the
// transitions that lead to the chosen location may reset anything.
struct SystemLocationAdvancer::TallyEntry {
    unsigned long count = 0;
    ResetMap resets;
};

namespace {

const RealValue* knownReal(const Value* value) {
    if (value == nullptr || value->getType() != VexoValue::REAL) {
        return nullptr;
    }
    const RealValue* real = static_cast<const RealValue*>(value);
    return real->isKnown() ? real : nullptr;
}

} // namespace

SystemLocationAdvancer::SystemLocationAdvancer(const VariableList& autonomousVariables,
                                               const VexoSystemModel::Bindings& bindings)
    : m_autonomousVariables(autonomousVariables), m_bindings(bindings) {}

SystemLocationAdvancer::~SystemLocationAdvancer() = default;

void SystemLocationAdvancer::advanceSystemLocation(HybridState& state, VexoParameters::TransitionType type,
                                                   unsigned long samples, bool justify) {
    state.setNextLocation(nextSystemLocation(state, type, samples), justify);
}

const SystemLocationAdvancer::SystemLocation&
SystemLocationAdvancer::nextSystemLocation(const HybridState& state, VexoParameters::TransitionType type,
                                           unsigned long samples) {
    m_resetValues.clear();
    switch (type) {
    case VexoParameters::RANDOM_SAMPLE:
        return randomlyChosen(state, samples);
    case VexoParameters::MOST_FREQUENT_SAMPLE:
        return mostFrequent(state, samples);
    default:
        // The parameter store refuses other codes; any that slips through is read as the default.
        return firstEnabled(state);
    }
}

const SystemLocationAdvancer::SystemLocation&
SystemLocationAdvancer::getReferenceSystemLocation(const SystemLocation& locations) {
    return *m_referenceLocations[intern(locations)];
}

unsigned long SystemLocationAdvancer::intern(const SystemLocation& locations) {
    for (unsigned long rank = 0; rank < m_referenceLocations.size(); ++rank) {
        if (sameLocations(*m_referenceLocations[rank], locations)) {
            return rank;
        }
    }
    m_referenceLocations.push_back(std::make_unique<const SystemLocation>(locations));
    return m_referenceLocations.size() - 1;
}

bool SystemLocationAdvancer::sameLocations(const SystemLocation& a, const SystemLocation& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (unsigned long i = 0; i < a.size(); ++i) {
        if (a.getLocations()[i] != b.getLocations()[i]) {
            return false;
        }
    }
    return true;
}

const SystemLocationAdvancer::SystemLocation& SystemLocationAdvancer::firstEnabled(const HybridState& state) {
    state.restoreAutonomousValues(m_bindings);
    return *m_referenceLocations[successor(state.getLocations(), false, m_resetValues)];
}

const SystemLocationAdvancer::SystemLocation& SystemLocationAdvancer::mostFrequent(const HybridState& state,
                                                                                   unsigned long samples) {
    const Tally counted = tally(state, samples);
    if (counted.empty()) {
        return stay(state);
    }
    auto best = counted.begin();
    for (auto entry = counted.begin(); entry != counted.end(); ++entry) {
        if (entry->second.count >= best->second.count) {
            best = entry;
        }
    }
    return choose(*best);
}

// Entry i covers the draws r with S(i-1) <= r < S(i), S being the running sums of the counts, so
// each successor is chosen in proportion to its count.
const SystemLocationAdvancer::SystemLocation& SystemLocationAdvancer::randomlyChosen(const HybridState& state,
                                                                                     unsigned long samples) {
    const Tally counted = tally(state, samples);
    if (counted.empty()) {
        return stay(state);
    }
    const auto r = static_cast<unsigned long>(VexoUtilities::sampleFromUniform(0.0, 1.0) * samples);
    unsigned long runningSum = 0;
    for (const auto& entry : counted) {
        runningSum += entry.second.count;
        if (runningSum > r) {
            return choose(entry);
        }
    }
    // The uniform draw may reach 1 itself; that falls to the last entry.
    return choose(*counted.rbegin());
}

const SystemLocationAdvancer::SystemLocation&
SystemLocationAdvancer::choose(const std::pair<const unsigned long, TallyEntry>& entry) {
    m_resetValues = entry.second.resets;
    return *m_referenceLocations[entry.first];
}

// With no sample drawn there is nothing to choose from: every component stays where it is.
const SystemLocationAdvancer::SystemLocation& SystemLocationAdvancer::stay(const HybridState& state) {
    return getReferenceSystemLocation(state.getLocations());
}

SystemLocationAdvancer::Tally SystemLocationAdvancer::tally(const HybridState& state, unsigned long samples) {
    // Autonomous values that are not drawn (unknown, Boolean, enumeration) keep the state's value.
    state.restoreAutonomousValues(m_bindings);
    Tally counted;
    for (unsigned long round = 0; round < samples; ++round) {
        installAutonomousValues(sampleAutonomousValues(state));
        ResetMap resets;
        const unsigned long rank = successor(state.getLocations(), true, resets);
        auto inserted = counted.try_emplace(rank);
        if (inserted.second) {
            inserted.first->second.resets = std::move(resets);
        }
        ++inserted.first->second.count;
    }
    return counted;
}

const SystemLocationAdvancer::SystemLocation*
SystemLocationAdvancer::enabledSuccessor(const SystemLocation& locations) {
    m_resetValues.clear();
    bool taken = false;
    const unsigned long rank = successor(locations, false, m_resetValues, &taken);
    return taken ? m_referenceLocations[rank].get() : nullptr;
}

unsigned long SystemLocationAdvancer::successor(const SystemLocation& locations, bool sampling, ResetMap& resets,
                                                bool* anyTaken) {
    SystemLocation next(locations);
    for (unsigned long i = 0; i < locations.size(); ++i) {
        const Location* current = locations.getLocations()[i];
        if (current == nullptr) {
            continue;
        }
        const Transition* taken = nominalTransition(*current, sampling);
        if (taken == nullptr) {
            continue;
        }
        if (anyTaken != nullptr) {
            *anyTaken = true;
        }
        resets.insert(taken->getResets());
        if (&taken->getTo() != current) {
            next.setLocation(current->getComponent(), taken->getTo());
        }
    }
    return intern(next);
}

// When a command or a guard enables several transitions of one component, the most probable is the
// nominal move (the first listed among equals); the others are faults that candidates may hold.
// Every transition is examined, so that each takes its draw when sampling.
const Transition* SystemLocationAdvancer::nominalTransition(const Location& location, bool sampling) const {
    const Transition* nominal = nullptr;
    for (const Transition* transition : location.getGuardedTransitions()) {
        if (enabled(*transition, sampling) &&
            (nominal == nullptr || transition->getProbability() > nominal->getProbability())) {
            nominal = transition;
        }
    }
    return nominal;
}

bool SystemLocationAdvancer::enabled(const Transition& transition, bool sampling) const {
    const bool guardHolds = transition.getGuard() != nullptr && transition.getGuard()->isTrue(m_bindings);
    if (!sampling || VexoUtilities::isEqual(transition.getProbability(), 1.0)) {
        return guardHolds;
    }
    // Drawn whatever the guard gives, so the sequence of draws does not depend on the guards.
    const double draw = VexoUtilities::sampleFromUniform(0.0, 1.0);
    return guardHolds && draw <= transition.getProbability();
}

VexoMatrix::ColumnVector SystemLocationAdvancer::sampleAutonomousValues(const HybridState& state) const {
    VexoMatrix::ColumnVector mean(m_autonomousVariables.size());
    for (unsigned long i = 0; i < m_autonomousVariables.size(); ++i) {
        if (const RealValue* real = knownReal(state.getAutonomousValue(*m_autonomousVariables[i]))) {
            mean(i, 0) = real->getMagnitude();
        }
    }
    return VexoUtilities::sampleFromMultivariateGaussian(mean, state.getAutonomousErrorCovariance());
}

// Only known real values take a draw: a draw around nothing would invent knowledge, another kind
// cannot hold a real, and an input keeps its command.
void SystemLocationAdvancer::installAutonomousValues(const VexoMatrix::ColumnVector& values) const {
    const RealValue sample(0.0, nullptr, true);
    for (unsigned long i = 0; i < m_autonomousVariables.size() && i < values.rows(); ++i) {
        const Variable& variable = *m_autonomousVariables[i];
        if (variable.isInput() || knownReal(m_bindings.get(variable)) == nullptr) {
            continue;
        }
        sample.setRealValue(false, values(i, 0));
        m_bindings.set(variable, sample);
    }
}

bool SystemLocationAdvancer::invariant() const {
    for (const auto& location : m_referenceLocations) {
        if (location == nullptr || !location->invariant()) {
            return false;
        }
    }
    return m_resetValues.invariant();
}

} // namespace VexoFilters_Impl
