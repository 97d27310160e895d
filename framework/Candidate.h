#ifndef ZEL_CANDIDATE_H
#define ZEL_CANDIDATE_H

#include "FaultSet.h"

namespace Zel {

// One hypothesis of a diagnosis: faults that together explain what was seen.
class Candidate {
public:
    Candidate() = default;
    Candidate(const FaultSet& faults, double weight);
    Candidate(FaultSet&& faults, double weight);

    const FaultSet& getFaults() const { return m_faults; }
    void setFaults(const FaultSet& faults);
    double getWeight() const { return m_weight; }
    void setWeight(double weight) { m_weight = weight; }

    // Equal faults order by weight; otherwise the fault sets decide
    // lexicographically, a shorter prefix first.
    bool operator<(const Candidate& other) const;

    std::ostream& put(std::ostream& out) const;

private:
    FaultSet m_faults;
    double m_weight = -1.0;
};

std::ostream& operator<<(std::ostream& out, const Candidate& candidate);

} // namespace Zel

#endif
