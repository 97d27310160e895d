#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "reasoning/HistoryEntry.h"

namespace VexoSystemModel {
class Bindings;
class HybridState;
class Transition;
class Variable;
} // namespace VexoSystemModel

namespace VexoValue {
class Value;
}

namespace VexoCandidate {

// One hypothesis: timed mode changes with their prior probability, and the hybrid states predicted
// for it so far, so that testing resumes where it stopped.
class Candidate {
public:
    using Transition = VexoSystemModel::Transition;
    using HybridState = VexoSystemModel::HybridState;
    using Variable = VexoSystemModel::Variable;
    using TransitionMap = std::multimap<double, const Transition*>;
    using TimedTransition = TransitionMap::value_type;
    using TransitionList = std::vector<const Transition*>;
    using LatestValues = std::map<const Variable*, std::unique_ptr<const VexoValue::Value>>;
    using VariableList = std::vector<const Variable*>;

    static constexpr double NOT_YET_PROPAGATED_TIME = -3.0;

    Candidate(const TransitionMap& transitions, double time, const HybridState& initialState);
    // Starts at the newest state of `history`, sharing that chain with whoever else holds it.
    Candidate(const TransitionMap& transitions, HistoryEntry::Link history);
    ~Candidate();
    Candidate(const Candidate&) = delete;
    Candidate& operator=(const Candidate&) = delete;

    // Null only when asked outside the history.
    const HybridState* getHybridState(double t) const;
    const HybridState* getCurrentHybridState() const;
    std::pair<const HybridState*, double> getPreviousHybridState(double t) const;
    TransitionList getUnguardedTransitions(double t) const;
    double getLatestUnguardedTransitionTime() const;
    bool hasTransition(const TimedTransition& transition) const;
    bool isSubSet(const Candidate& other) const;
    bool hasSameDestinationLocations(const Candidate& other) const;
    double getNthSystemLocationChangeTime(unsigned n) const;

    const TransitionMap& getTransitions() const { return m_transitions; }
    std::size_t size() const { return m_transitions.size(); }
    double getProbability() const { return m_probability; }
    // The times of the stored states, oldest first.
    std::vector<double> getHistoryTimes() const;
    const HistoryEntry::Link& getHistory() const { return m_newest; }
    const LatestValues& getLatestValues() const { return m_latestValues; }
    double getLastPropagatedTime() const { return m_lastPropagatedTime; }
    std::uint32_t getNumberOfInconsistencies() const { return m_inconsistencies; }
    // Creation order within the process: the identity that breaks ties in candidate orders, so the
    // search runs the same way every time, unlike an order by address.
    std::uint64_t getSerialNumber() const { return m_serialNumber; }

    void updateHybridState(double t, const HybridState& state, const VariableList& variables,
                           const VexoSystemModel::Bindings& bindings);
    void updateHybridState(double t, const HybridState& state, const VexoSystemModel::Bindings& bindings);
    void truncate(double t);
    double deleteHybridStateHistory();
    void discard();
    // The latest values serve only the trace of a candidate still tested.
    void clearLatestValues();
    void resetNumberOfInconsistencies(std::uint32_t count) { m_inconsistencies = count; }
    void incrementNumberOfInconsistencies() { ++m_inconsistencies; }

    void print(std::ostream& out) const;
    bool invariant() const;

private:
    static double productOfProbabilities(const TransitionMap& transitions);
    double newestTime() const;
    // The oldest entry whose time is at least `t`, or null when every entry is older.
    const HistoryEntry* oldestFrom(double t) const;
    const HistoryEntry* newestBefore(double t) const;
    void insertOutOfOrder(double t, const HybridState& state);

    TransitionMap m_transitions;
    // States are never changed once recorded, so a candidate shares the past it has in common with
    // the candidate it extends: the newest entry of a chain that runs back to the oldest.
    HistoryEntry::Link m_newest;
    double m_probability;
    LatestValues m_latestValues;
    double m_lastPropagatedTime;
    std::uint32_t m_inconsistencies;
    std::uint64_t m_serialNumber;

    static std::uint64_t m_nextSerialNumber;
};

std::ostream& operator<<(std::ostream& out, const Candidate& candidate);

} // namespace VexoCandidate
