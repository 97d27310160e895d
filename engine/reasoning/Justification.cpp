/*
 * Records the mode assumptions behind a piece of knowledge as (time, transition) pairs and
 * combines them. Merging appends only pairs not already present by exact match, so the vector
 * stays free of duplicates in insertion order. Lookups by time accept a tolerance, and equality
 * ignores order.
 */
#include "reasoning/Justification.h"

#include <algorithm>
#include <cmath>

#include "values/Tolerance.h"

namespace VexoJustification {

void Justification::clear() { m_assumptions.clear(); }

void Justification::addTransition(double time, const VexoSystemModel::Transition& transition) {
    m_assumptions.emplace_back(time, &transition);
}

Justification& Justification::operator+=(const Justification& other) {
    merge(other);
    return *this;
}

void Justification::merge(const Justification& other) {
    // Self-merge returns early: pushing into the vector being iterated could invalidate the loop's
    // iterators.
    if (&other == this) {
        return;
    }
    for (const Assumption& assumption : other.m_assumptions) {
        if (!holds(assumption)) {
            m_assumptions.push_back(assumption);
        }
    }
}

// Exact time match: a merge must not fold two distinct tested times into one.
bool Justification::holds(const Assumption& assumption) const {
    return std::find(m_assumptions.begin(), m_assumptions.end(), assumption) != m_assumptions.end();
}

void Justification::getTransitions(TransitionSet& out, double t) const {
    for (const Assumption& assumption : m_assumptions) {
        // Unlike holds, this matches any stored time within TOLERANCE of t, so nearly equal times
        // all contribute their transitions.
        if (std::fabs(assumption.first - t) < VexoUtilities::TOLERANCE) {
            out.insert(assumption.second);
        }
    }
}

bool Justification::operator==(const Justification& other) const {
    auto within = [](const Justification& a, const Justification& b) {
        return std::all_of(a.m_assumptions.begin(), a.m_assumptions.end(),
                           [&b](const Assumption& x) { return b.holds(x); });
    };
    // Mutual containment, so entries in a different order compare equal.
    return within(*this, other) && within(other, *this);
}

bool Justification::invariant() const {
    return std::all_of(m_assumptions.begin(), m_assumptions.end(),
                       [](const Assumption& a) { return a.second != nullptr && a.first >= 0.0; });
}

} // namespace VexoJustification
