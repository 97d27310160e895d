#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "filters/ColumnVector.h"
#include "filters/ResetMap.h"
#include "loading/RunParameterTypes.h"

namespace VexoSystemModel {
class Bindings;
class HybridState;
class Location;
class SystemLocation;
class Transition;
class Variable;
} // namespace VexoSystemModel

namespace VexoFilters_Impl {

// Decides the components' autonomous mode changes (guarded transitions that fire by themselves)
// and interns system locations, so that equal combinations of locations share one object that
// lives as long as the advancer.
class SystemLocationAdvancer {
public:
    using VariableList = std::vector<const VexoSystemModel::Variable*>;
    using HybridState = VexoSystemModel::HybridState;
    using SystemLocation = VexoSystemModel::SystemLocation;
    using ResetMap = VexoFilters::ResetMap;

    SystemLocationAdvancer(const VariableList& autonomousVariables, const VexoSystemModel::Bindings& bindings);
    ~SystemLocationAdvancer();
    SystemLocationAdvancer(const SystemLocationAdvancer&) = delete;
    SystemLocationAdvancer& operator=(const SystemLocationAdvancer&) = delete;

    // Chooses the next system location and records it in `state`.
    void advanceSystemLocation(HybridState& state, VexoParameters::TransitionType type, unsigned long samples,
                               bool justify);
    // The choice alone, not recorded; the reset values follow it as for an advance.
    const SystemLocation& nextSystemLocation(const HybridState& state, VexoParameters::TransitionType type,
                                             unsigned long samples);
    // The successor under the bindings as they stand, first enabled transitions and no sampling;
    // null when no guard holds. Its reset values replace those of the last advance.
    const SystemLocation* enabledSuccessor(const SystemLocation& locations);
    // The reset assignments of the transitions chosen by the last advance.
    const ResetMap& getResetValues() const { return m_resetValues; }
    // The interned copy of `locations`, valid for the advancer's lifetime.
    const SystemLocation& getReferenceSystemLocation(const SystemLocation& locations);

    // One draw around the state's autonomous values, in the order of the autonomous variables.
    VexoMatrix::ColumnVector sampleAutonomousValues(const HybridState& state) const;
    // Puts a draw into the bindings of the autonomous variables that hold known real values.
    void installAutonomousValues(const VexoMatrix::ColumnVector& values) const;

    bool invariant() const;

private:
    // Sampled successors by interning rank.
    struct TallyEntry;
    using Tally = std::map<unsigned long, TallyEntry>;

    const SystemLocation& firstEnabled(const HybridState& state);
    const SystemLocation& mostFrequent(const HybridState& state, unsigned long samples);
    const SystemLocation& randomlyChosen(const HybridState& state, unsigned long samples);
    const SystemLocation& choose(const std::pair<const unsigned long, TallyEntry>& entry);
    const SystemLocation& stay(const HybridState& state);
    Tally tally(const HybridState& state, unsigned long samples);
    // The interning rank of the successor of `locations`; the taken transitions' resets go to `resets`.
    // `anyTaken`, when given, is set when some transition was taken.
    unsigned long successor(const SystemLocation& locations, bool sampling, ResetMap& resets, bool* anyTaken = nullptr);
    unsigned long intern(const SystemLocation& locations);
    static bool sameLocations(const SystemLocation& a, const SystemLocation& b);
    const VexoSystemModel::Transition* nominalTransition(const VexoSystemModel::Location& location,
                                                         bool sampling) const;
    bool enabled(const VexoSystemModel::Transition& transition, bool sampling) const;

    const VariableList& m_autonomousVariables;
    const VexoSystemModel::Bindings& m_bindings;
    // In interning order, which also orders the tallies.
    std::vector<std::unique_ptr<const SystemLocation>> m_referenceLocations;
    ResetMap m_resetValues;
};

} // namespace VexoFilters_Impl
