/*
 * Stores one mode change with its range of onset times, compares faults field by field, checks
 * their rules and prints each as one line.
 */
#include "api/Fault.h"

#include <utility>

namespace VexoAPI {

// A single onset time: the earliest and the latest are equal, so printing shows one time.
Fault::Fault(double time, std::string component, std::string from, std::string to, double probability)
    : Fault(time, time, std::move(component), std::move(from), std::move(to), probability) {}

Fault::Fault(double earliest, double latest, std::string component, std::string from, std::string to,
             double probability)
    : m_time(earliest), m_latest(latest), m_component(std::move(component)), m_from(std::move(from)),
      m_to(std::move(to)), m_probability(probability) {}

// Doubles are compared exactly, so faults that differ only by rounding in a time or a probability
// are not equal.
bool Fault::operator==(const Fault& other) const {
    return m_time == other.m_time && m_latest == other.m_latest && m_component == other.m_component &&
           m_from == other.m_from && m_to == other.m_to && m_probability == other.m_probability;
}

// The onset is not negative and not after the latest time, the probability lies in [0, 1], all
// three names are set, and the change moves to a different location.
bool Fault::invariant() const {
    return m_time >= 0.0 && m_latest >= m_time && m_probability >= 0.0 && m_probability <= 1.0 &&
           !m_component.empty() && !m_from.empty() && !m_to.empty() && m_from != m_to;
}

std::ostream& operator<<(std::ostream& out, const Fault& fault) {
    out << "Time = " << fault.getTime();
    // A single onset time prints alone, as it always has.
    if (fault.getLatestTime() != fault.getTime()) {
        out << " to " << fault.getLatestTime();
    }
    return out << " " << fault.getComponentName() << " (" << fault.getFromLocationName() << " -> "
               << fault.getToLocationName() << ") Probability = " << fault.getProbability() << "\n";
}

} // namespace VexoAPI
