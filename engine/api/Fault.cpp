#include "api/Fault.h"

#include <utility>

namespace VexoAPI {

Fault::Fault(double time, std::string component, std::string from, std::string to, double probability)
    : m_time(time), m_component(std::move(component)), m_from(std::move(from)), m_to(std::move(to)),
      m_probability(probability) {}

bool Fault::operator==(const Fault& other) const {
    return m_time == other.m_time && m_component == other.m_component && m_from == other.m_from && m_to == other.m_to &&
           m_probability == other.m_probability;
}

bool Fault::invariant() const {
    return m_time >= 0.0 && m_probability >= 0.0 && m_probability <= 1.0 && !m_component.empty() && !m_from.empty() &&
           !m_to.empty() && m_from != m_to;
}

std::ostream& operator<<(std::ostream& out, const Fault& fault) {
    return out << "Time = " << fault.getTime() << " " << fault.getComponentName() << " (" << fault.getFromLocationName()
               << " -> " << fault.getToLocationName() << ") Probability = " << fault.getProbability() << "\n";
}

} // namespace VexoAPI
