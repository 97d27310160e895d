/*
 * Keeps copies of a candidate's faults, mode and values, and derives its probability from its
 * faults when it is constructed. Access, checking and printing read only these copies.
 */
#include "api/FaultCandidate.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace VexoAPI {

// m_probability is declared last, so it is initialized after m_faults has been moved in and the
// product sees the faults.
FaultCandidate::FaultCandidate(std::vector<Fault> faults, Mode mode, VariableValues variableValues,
                               TypedValues typedValues)
    : m_faults(std::move(faults)), m_mode(std::move(mode)), m_variableValues(std::move(variableValues)),
      m_typedValues(std::move(typedValues)), m_probability(productOfFaultProbabilities()) {}

const Fault* FaultCandidate::operator[](unsigned long i) const {
    if (i >= m_faults.size()) {
        throw std::out_of_range("Trying to access invalid fault index in fault candidate.");
    }
    return &m_faults[i];
}

// Example: faults of probability 0.1 and 0.5 give 0.05. An empty fault list gives 1.0.
double FaultCandidate::productOfFaultProbabilities() const {
    double product = 1.0;
    for (const Fault& fault : m_faults) {
        product *= fault.getProbability();
    }
    return product;
}

bool FaultCandidate::invariant() const {
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        // Each fault is searched for among the later ones only, so a duplicate anywhere in the
        // list is found once and fails the check.
        if (!it->invariant() || std::find(it + 1, m_faults.end(), *it) != m_faults.end()) {
            return false;
        }
    }
    // The same product is recomputed in the same order, so an unchanged candidate compares equal
    // exactly.
    return m_probability == productOfFaultProbabilities();
}

std::ostream& operator<<(std::ostream& out, const FaultCandidate& candidate) {
    out << " Probability = " << candidate.getProbability() << "\n";
    for (unsigned long i = 0; i < candidate.size(); ++i) {
        out << "   Fault " << i << ":" << *candidate[i];
    }
    out << "   Current System Mode...\n" << candidate.getComponentModes();
    out << "   Current Values of All Variables...\n";
    for (const auto& [name, value] : candidate.getVariableValues()) {
        out << "      " << name << " = " << value << "\n";
    }
    return out;
}

} // namespace VexoAPI
