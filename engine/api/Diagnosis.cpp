/*
 * Holds a diagnosis's ranked fault candidates and its faultless flag. It gives bounds-checked
 * access by rank, prints each candidate with its rank, and checks that every candidate is
 * consistent and that no two candidates carry equal fault lists.
 */
#include "api/Diagnosis.h"

#include <stdexcept>
#include <utility>

namespace VexoAPI {

Diagnosis::Diagnosis(std::vector<FaultCandidate> candidates, bool faultless)
    : m_candidates(std::move(candidates)), m_faultless(faultless) {}

// Returns a pointer into the vector, so it is valid only while this diagnosis lives.
const FaultCandidate* Diagnosis::operator[](unsigned long i) const {
    if (i >= m_candidates.size()) {
        throw std::out_of_range("Trying to access a FaultCandidate with invalid index");
    }
    return &m_candidates[i];
}

void Diagnosis::print(std::ostream& out) const {
    out << "Total Candidates = " << m_candidates.size() << "\n";
    for (unsigned long i = 0; i < m_candidates.size(); ++i) {
        out << "Candidate " << i << ": " << m_candidates[i];
    }
}

bool Diagnosis::invariant() const {
    for (auto a = m_candidates.begin(); a != m_candidates.end(); ++a) {
        if (!a->invariant()) {
            return false;
        }
        // Each candidate is compared with every later one. Fault lists count as equal only when
        // every field matches, onset times and probability included.
        for (auto b = a + 1; b != m_candidates.end(); ++b) {
            if (a->hasSameFaults(*b)) {
                return false;
            }
        }
    }
    return true;
}

std::ostream& operator<<(std::ostream& out, const Diagnosis& diagnosis) {
    diagnosis.print(out);
    return out;
}

} // namespace VexoAPI
