#include "reasoning/Candidate.h"

#include <algorithm>
#include <cmath>
#include <iterator>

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

constexpr double TOLERANCE = 1e-8;

bool differ(const SystemLocation& a, const SystemLocation& b) {
    return a.size() != b.size() || !std::equal(a.getLocations(), a.getLocations() + a.size(), b.getLocations());
}

} // namespace

std::uint64_t Candidate::m_nextSerialNumber = 0;

Candidate::Candidate(const TransitionMap& transitions, double time, const HybridState& initialState)
    : m_transitions(transitions), m_probability(productOfProbabilities(transitions)), m_lastPropagatedTime(time),
      m_inconsistencies(0), m_serialNumber(m_nextSerialNumber++) {
    m_history.emplace(time, std::make_shared<const HybridState>(initialState));
}

Candidate::Candidate(const TransitionMap& transitions, const Candidate& parent, double time)
    : m_transitions(transitions), m_history(parent.m_history.begin(), parent.m_history.upper_bound(time)),
      m_probability(productOfProbabilities(transitions)), m_lastPropagatedTime(newestTime()), m_inconsistencies(0),
      m_serialNumber(m_nextSerialNumber++) {}

Candidate::~Candidate() = default;

double Candidate::productOfProbabilities(const TransitionMap& transitions) {
    double product = 1.0;
    for (const auto& entry : transitions) {
        product *= entry.second->getProbability();
    }
    return product;
}

double Candidate::newestTime() const { return m_history.empty() ? NOT_YET_PROPAGATED_TIME : m_history.rbegin()->first; }

const Candidate::HybridState* Candidate::getHybridState(double t) const {
    auto found = m_history.lower_bound(t - TOLERANCE);
    return found == m_history.end() ? nullptr : found->second.get();
}

const Candidate::HybridState* Candidate::getCurrentHybridState() const {
    return m_history.empty() ? nullptr : m_history.rbegin()->second.get();
}

std::pair<const Candidate::HybridState*, double> Candidate::getPreviousHybridState(double t) const {
    auto after = m_history.lower_bound(t);
    if (after == m_history.begin()) {
        return {nullptr, 0.0};
    }
    --after;
    return {after->second.get(), after->first};
}

Candidate::TransitionList Candidate::getUnguardedTransitions(double t) const {
    TransitionList found;
    for (auto it = m_transitions.lower_bound(t - TOLERANCE); it != m_transitions.end() && it->first <= t + TOLERANCE;
         ++it) {
        found.push_back(it->second);
    }
    return found;
}

double Candidate::getLatestUnguardedTransitionTime() const {
    return m_transitions.empty() ? 0.0 : m_transitions.rbegin()->first;
}

bool Candidate::hasTransition(const TimedTransition& transition) const {
    auto range = m_transitions.equal_range(transition.first);
    return std::any_of(range.first, range.second,
                       [&](const TimedTransition& held) { return held.second == transition.second; });
}

bool Candidate::isSubSet(const Candidate& other) const {
    if (size() > other.size()) {
        return false;
    }
    return std::all_of(m_transitions.begin(), m_transitions.end(),
                       [&](const TimedTransition& held) { return other.hasTransition(held); });
}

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
    if (n >= m_history.size() || m_history.size() == 1) {
        return 0.0;
    }
    const SystemLocation* later = &getPreviousHybridState(m_lastPropagatedTime).first->getLocations();
    double laterTime = m_lastPropagatedTime;
    unsigned changes = 0;
    for (auto entry = m_history.rbegin(); entry != m_history.rend(); ++entry) {
        const SystemLocation& earlier = getHybridState(entry->first)->getLocations();
        if (differ(*later, earlier)) {
            if (changes == n) {
                return laterTime;
            }
            ++changes;
        }
        later = &earlier;
        laterTime = entry->first;
    }
    return m_history.begin()->first;
}

void Candidate::updateHybridState(double t, const HybridState& state, const VariableList& variables,
                                  const Bindings& bindings) {
    // The first state recorded for a time stays; building the copy only when it is kept.
    if (m_history.find(t) == m_history.end()) {
        m_history.emplace(t, std::make_shared<const HybridState>(state));
    }
    m_lastPropagatedTime = newestTime();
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
    updateHybridState(t, state, VariableList(), bindings);
}

void Candidate::truncate(double t) {
    if (m_lastPropagatedTime == NOT_YET_PROPAGATED_TIME) {
        m_lastPropagatedTime = newestTime();
        return;
    }
    auto horizon = m_history.lower_bound(t - TOLERANCE);
    // The newest state before the horizon stays as the starting point for testing from t on.
    if (horizon != m_history.begin()) {
        m_history.erase(m_history.begin(), std::prev(horizon));
    }
    m_lastPropagatedTime = newestTime();
}

double Candidate::deleteHybridStateHistory() {
    m_history.clear();
    m_lastPropagatedTime = NOT_YET_PROPAGATED_TIME;
    return NOT_YET_PROPAGATED_TIME;
}

void Candidate::discard() {
    deleteHybridStateHistory();
    m_latestValues.clear();
}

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
    const double product = productOfProbabilities(m_transitions);
    const bool timeFollowsHistory =
        m_history.empty() ? m_lastPropagatedTime == NOT_YET_PROPAGATED_TIME : m_lastPropagatedTime == newestTime();
    return timeFollowsHistory && std::fabs(product - m_probability) <= TOLERANCE && m_probability >= 0.0 &&
           m_probability <= 1.0;
}

std::ostream& operator<<(std::ostream& out, const Candidate& candidate) {
    out << "{ Size: " << candidate.size() << " Probability: " << candidate.getProbability() << "\n{ ";
    for (const auto& entry : candidate.getTransitions()) {
        out << " [" << entry.first << "," << *entry.second << " ]";
    }
    return out << "}\n";
}

} // namespace VexoCandidate
