#pragma once

#include <ostream>
#include <vector>

#include "api/FaultCandidate.h"

namespace VexoAPI {

// The engine's answer at one time: fault candidates from the most to the least probable. A
// self-contained snapshot owned by the client; it stays valid after the engine moves on or dies.
class Diagnosis {
public:
    Diagnosis(std::vector<FaultCandidate> candidates, bool faultless);

    // Index 0 is the most probable; throws std::out_of_range for an index not below size().
    const FaultCandidate* operator[](unsigned long i) const;
    unsigned long size() const { return m_candidates.size(); }
    bool isFaultless() const { return m_faultless; }
    void print(std::ostream& out) const;
    bool invariant() const;

private:
    std::vector<FaultCandidate> m_candidates;
    bool m_faultless;
};

std::ostream& operator<<(std::ostream& out, const Diagnosis& diagnosis);

} // namespace VexoAPI
