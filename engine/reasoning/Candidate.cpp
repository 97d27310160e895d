/*
 * Implements a diagnosis hypothesis: a multimap of timed transitions whose probability is the
 * product of their probabilities, plus a history of predicted hybrid states. The history is a
 * singly linked chain held from its newest entry, whose older part may be shared through
 * shared_ptr with other candidates. updateHybridState adds states at the front or, for older
 * times, rebuilds only the newer part of the chain. truncate and deleteHybridStateHistory cut the
 * chain. m_lastPropagatedTime always follows the newest entry's time, or NOT_YET_PROPAGATED_TIME
 * when there is none, which invariant checks.
 */
#include "reasoning/Candidate.h"

#include <algorithm>
#include <cmath>

#include "model/Bindings.h"
#include "model/HybridState.h"
#include "model/Location.h"
#include "model/NameService.h"
#include "model/SystemLocation.h"
#include "model/Transition.h"
#include "values/Value.h"

namespace VexoCandidate {

using VexoSystemModel::Bindings;
using VexoSystemModel::NameService;
using VexoSystemModel::SystemLocation;

namespace {

// The tolerance widens time windows and bounds the drift allowed between the stored and the
// recomputed probability.
constexpr double TOLERANCE = 1e-8;

// Locations are compared by pointer, entry by entry, after the sizes.
bool differ(const SystemLocation& a, const SystemLocation& b) {
    return a.size() != b.size() || !std::equal(a.getLocations(), a.getLocations() + a.size(), b.getLocations());
}

} // namespace

std::uint64_t Candidate::m_nextSerialNumber = 0;

// The history starts with one copy of the initial state and no previous entry. m_newest is
// declared before m_probability and m_lastPropagatedTime, so it is set first.
Candidate::Candidate(const TransitionMap& transitions, double time, const HybridState& initialState)
    : m_transitions(transitions),
      m_newest(std::make_shared<HistoryEntry>(time, std::make_shared<const HybridState>(initialState), nullptr)),
      m_probability(productOfProbabilities(transitions)), m_lastPropagatedTime(time), m_inconsistencies(0),
      m_serialNumber(m_nextSerialNumber++) {}

// m_lastPropagatedTime reads m_newest through newestTime, which works only because m_newest is
// declared, and so initialized, earlier. A null history gives NOT_YET_PROPAGATED_TIME.
Candidate::Candidate(const TransitionMap& transitions, HistoryEntry::Link history)
    : m_transitions(transitions), m_newest(std::move(history)), m_probability(productOfProbabilities(transitions)),
      m_lastPropagatedTime(newestTime()), m_inconsistencies(0), m_serialNumber(m_nextSerialNumber++) {}

Candidate::~Candidate() = default;

// An empty map gives 1.0. Probabilities 0.1 and 0.2 give 0.02.
double Candidate::productOfProbabilities(const TransitionMap& transitions) {
    double product = 1.0;
    for (const auto& entry : transitions) {
        product *= entry.second->getProbability();
    }
    return product;
}

double Candidate::newestTime() const { return m_newest ? m_newest->getTime() : NOT_YET_PROPAGATED_TIME; }

// The walk goes back while times stay at or above t and keeps the last entry seen. With times 0, 1
// and 2, t = 1 gives the entry at 1 and t = 3 gives null.
const HistoryEntry* Candidate::oldestFrom(double t) const {
    const HistoryEntry* found = nullptr;
    for (const HistoryEntry* entry = m_newest.get(); entry != nullptr && entry->getTime() >= t;
         entry = entry->getPrevious()) {
        found = entry;
    }
    return found;
}

// The first entry, walking back, that is strictly older than t. With times 0, 1 and 2, t = 1 gives
// the entry at 0.
const HistoryEntry* Candidate::newestBefore(double t) const {
    const HistoryEntry* entry = m_newest.get();
    while (entry != nullptr && entry->getTime() >= t) {
        entry = entry->getPrevious();
    }
    return entry;
}

// The walk runs newest first, so the times are reversed to put the oldest first.
std::vector<double> Candidate::getHistoryTimes() const {
    std::vector<double> times;
    for (const HistoryEntry* entry = m_newest.get(); entry != nullptr; entry = entry->getPrevious()) {
        times.push_back(entry->getTime());
    }
    std::reverse(times.begin(), times.end());
    return times;
}

const Candidate::HybridState* Candidate::getHybridState(double t) const {
    // Subtracting the tolerance lets a state recorded just below t still count. Between entries
    // the later one is chosen: with times 0 and 2, t = 1 gives the state at 2.
    const HistoryEntry* found = oldestFrom(t - TOLERANCE);
    return found == nullptr ? nullptr : &found->getState();
}

const Candidate::HybridState* Candidate::getCurrentHybridState() const {
    return m_newest ? &m_newest->getState() : nullptr;
}

// Returns the time of the state found, or null and 0.0 when every entry is at or after t.
std::pair<const Candidate::HybridState*, double> Candidate::getPreviousHybridState(double t) const {
    const HistoryEntry* before = newestBefore(t);
    if (before == nullptr) {
        return {nullptr, 0.0};
    }
    return {&before->getState(), before->getTime()};
}

// Takes every transition timed within the tolerance of t, on both sides inclusive.
Candidate::TransitionList Candidate::getUnguardedTransitions(double t) const {
    TransitionList found;
    for (auto it = m_transitions.lower_bound(t - TOLERANCE); it != m_transitions.end() && it->first <= t + TOLERANCE;
         ++it) {
        found.push_back(it->second);
    }
    return found;
}

double Candidate::getLatestUnguardedTransitionTime() const {
    // The multimap is ordered by time, so its last key is the latest. An empty map gives 0.0.
    return m_transitions.empty() ? 0.0 : m_transitions.rbegin()->first;
}

bool Candidate::hasTransition(const TimedTransition& transition) const {
    // A match needs the exact same time and the same transition pointer.
    auto range = m_transitions.equal_range(transition.first);
    return std::any_of(range.first, range.second,
                       [&](const TimedTransition& held) { return held.second == transition.second; });
}

bool Candidate::isSubSet(const Candidate& other) const {
    // The sizes are checked first to reject early. Each transition must also appear in `other`, at
    // the same time.
    if (size() > other.size()) {
        return false;
    }
    return std::all_of(m_transitions.begin(), m_transitions.end(),
                       [&](const TimedTransition& held) { return other.hasTransition(held); });
}

// Only the targets are compared, ignoring times and sources: each of this candidate's destination
// locations must be a destination in `other`.
bool Candidate::hasSameDestinationLocations(const Candidate& other) const {
    if (size() > other.size()) {
        return false;
    }
    return std::all_of(m_transitions.begin(), m_transitions.end(), [&](const TimedTransition& held) {
        return std::any_of(other.m_transitions.begin(), other.m_transitions.end(), [&](const TimedTransition& theirs) {
            return &theirs.second->getTo() == &held.second->getTo();
        });
    });
}

double Candidate::getNthSystemLocationChangeTime(unsigned n) const {
    // Only whether the history holds more than n entries matters, so the count stops there.
    unsigned long entries = 0;
    for (const HistoryEntry* entry = m_newest.get(); entry != nullptr && entries <= n; entry = entry->getPrevious()) {
        ++entries;
    }
    // Fewer than n+1 entries, or a single entry, gives 0.0. A null history gives 0 entries, so it
    // returns here before it is dereferenced.
    if (n >= entries || m_newest->getPrevious() == nullptr) {
        return 0.0;
    }
    // The walk starts from the state just before the newest. m_lastPropagatedTime equals the
    // newest time, so this is the second newest.
    const SystemLocation* later = &getPreviousHybridState(m_lastPropagatedTime).first->getLocations();
    double laterTime = m_lastPropagatedTime;
    unsigned changes = 0;
    for (const HistoryEntry* entry = m_newest.get(); entry != nullptr; entry = entry->getPrevious()) {
        const SystemLocation& earlier = entry->getState().getLocations();
        // Changes are counted from the newest backwards, from zero. With locations L, L, M at
        // times 0, 1, 2, n = 0 returns 2.
        if (differ(*later, earlier)) {
            if (changes == n) {
                return laterTime;
            }
            ++changes;
        }
        later = &earlier;
        laterTime = entry->getTime();
    }
    // The time of the oldest entry.
    return laterTime;
}

void Candidate::updateHybridState(double t, const HybridState& state, const VariableList& variables,
                                  const Bindings& bindings) {
    // The first state recorded for a time stays; building the copy only when it is kept.
    if (!m_newest || t > m_newest->getTime()) {
        m_newest = std::make_shared<HistoryEntry>(t, std::make_shared<const HybridState>(state), m_newest);
    } else {
        insertOutOfOrder(t, state);
    }
    m_lastPropagatedTime = newestTime();
    // Only the variables listed are refreshed. Each gets a clone of its bound value, or is dropped
    // when unbound.
    for (const Variable* variable : variables) {
        const VexoValue::Value* current = bindings.get(*variable);
        if (current == nullptr) {
            m_latestValues.erase(variable);
        } else {
            m_latestValues[variable].reset(current->clone());
        }
    }
}

void Candidate::updateHybridState(double t, const HybridState& state, const Bindings& bindings) {
    // An empty list leaves the stored latest values as they were.
    updateHybridState(t, state, VariableList(), bindings);
}

// A state older than the newest one goes between shared entries: the newer part of the chain is
// rebuilt for this candidate alone, sharing the states themselves.
void Candidate::insertOutOfOrder(double t, const HybridState& state) {
    // Entries newer than t are gathered newest first. The walk advances through the links so the
    // insertion point is known.
    std::vector<const HistoryEntry*> newer;
    const HistoryEntry::Link* link = &m_newest;
    for (; *link && (*link)->getTime() > t; link = &(*link)->getPreviousLink()) {
        newer.push_back(link->get());
    }
    // A state already recorded at this time stays, and the new one is ignored.
    if (*link && (*link)->getTime() == t) {
        return;
    }
    // The new entry links to the older part, which stays shared with other candidates.
    HistoryEntry::Link rebuilt = std::make_shared<HistoryEntry>(t, std::make_shared<const HybridState>(state), *link);
    // The newer entries are copied oldest first so each links to the one before. Inserting 1 into
    // times 3, 2, 0 gives 3, 2, 1, 0, while other holders keep 3, 2, 0.
    for (auto entry = newer.rbegin(); entry != newer.rend(); ++entry) {
        rebuilt = std::make_shared<HistoryEntry>((*entry)->getTime(), (*entry)->getSharedState(), rebuilt);
    }
    m_newest = std::move(rebuilt);
}

void Candidate::truncate(double t) {
    // A candidate never propagated has nothing to cut, so only the time is brought back in line.
    if (m_lastPropagatedTime == NOT_YET_PROPAGATED_TIME) {
        m_lastPropagatedTime = newestTime();
        return;
    }
    // The newest state before the horizon stays as the starting point for testing from t on.
    HistoryEntry::truncate(m_newest, t);
    // The time follows whatever entry is now newest.
    m_lastPropagatedTime = newestTime();
}

double Candidate::deleteHybridStateHistory() {
    m_newest.reset();
    m_lastPropagatedTime = NOT_YET_PROPAGATED_TIME;
    // The sentinel is returned so callers can store it as their time.
    return NOT_YET_PROPAGATED_TIME;
}

void Candidate::clearLatestValues() { m_latestValues.clear(); }

void Candidate::discard() {
    deleteHybridStateHistory();
    clearLatestValues();
}

// Each transition prints its time and the names of its source and target from the name service.
void Candidate::print(std::ostream& out) const {
    const NameService& names = NameService::getInstance();
    out << "{";
    for (const auto& entry : m_transitions) {
        out << "[ " << entry.first << " " << names.getName(entry.second->getFrom()) << " -> "
            << names.getName(entry.second->getTo()) << "]";
    }
    out << "}";
}

// A discarded candidate keeps no history; it is a record of what was tried, not a live one.
bool Candidate::invariant() const {
    // The product is recomputed and must match the stored probability within the tolerance, and
    // stay between 0 and 1.
    const double product = productOfProbabilities(m_transitions);
    const bool timeFollowsHistory =
        !m_newest ? m_lastPropagatedTime == NOT_YET_PROPAGATED_TIME : m_lastPropagatedTime == newestTime();
    return timeFollowsHistory && std::fabs(product - m_probability) <= TOLERANCE && m_probability >= 0.0 &&
           m_probability <= 1.0;
}

std::ostream& operator<<(std::ostream& out, const Candidate& candidate) {
    out << "{ Size: " << candidate.size() << " Probability: " << candidate.getProbability() << "\n{ ";
    for (const auto& entry : candidate.getTransitions()) {
        // Each transition uses its own stream operator, unlike print, which uses only location
        // names.
        out << " [" << entry.first << "," << *entry.second << " ]";
    }
    return out << "}\n";
}

} // namespace VexoCandidate
