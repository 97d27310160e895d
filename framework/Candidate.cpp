/*
 * A diagnosis candidate pairs a fault set with a weight, which defaults to -1. Ordering compares
 * fault sets element by element, and weight decides only when both sets are equal. Printing writes
 * the fault set followed by the weight in brackets.
 */
#include "Candidate.h"

#include <algorithm>

namespace Zel {

Candidate::Candidate(const FaultSet& faults, double weight) : m_faults(faults), m_weight(weight) {}

Candidate::Candidate(FaultSet&& faults, double weight) : m_faults(std::move(faults)), m_weight(weight) {}

void Candidate::setFaults(const FaultSet& faults) {
    // Self-assignment is skipped.
    if (&faults != &m_faults) {
        m_faults = faults;
    }
}

bool Candidate::operator<(const Candidate& other) const {
    const FaultSet& mine = m_faults;
    const FaultSet& theirs = other.m_faults;
    if (mine.size() == theirs.size() && std::equal(mine.begin(), mine.end(), theirs.begin())) {
        return m_weight < other.m_weight;
    }
    return std::lexicographical_compare(mine.begin(), mine.end(), theirs.begin(), theirs.end());
}

std::ostream& Candidate::put(std::ostream& out) const {
    m_faults.put(out);
    return out << " [weight = " << m_weight << "]";
}

std::ostream& operator<<(std::ostream& out, const Candidate& candidate) { return candidate.put(out); }

} // namespace Zel
