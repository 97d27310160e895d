/*
 * Declares a typed variable that holds only references to its domain and derivative; its value
 * lives elsewhere. The factory hands out const pointers, so the fields that can change after
 * creation are mutable and their setters are const: both noise levels, the input and output flags,
 * and the set of constraints that mention the variable. The type, domain, derivative link and
 * derivative flag are fixed at construction.
 */
#pragma once

#include <ostream>
#include <set>

#include "values/DomainType.h"

namespace VexoValue {
class Domain;
}

namespace VexoSystemModel {

class Constraint;

// A typed variable; its value lives in the bindings. A state variable points to its derivative.
class Variable {
public:
    using ConstraintSet = std::set<const Constraint*>;

    // Both process and sensor noise start at this value until they are set.
    static constexpr double DEFAULT_NOISE = 0.02;

    Variable(VexoValue::DomainType type, const VexoValue::Domain* domain, const Variable* derivative,
             bool isDerivative);
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

    VexoValue::DomainType getType() const { return m_type; }
    const Variable* getDerivative() const { return m_derivative; }
    const VexoValue::Domain* getDomain() const { return m_domain; }
    bool isDerivative() const { return m_isDerivative; }
    const ConstraintSet& getConstraints() const { return m_constraints; }
    double getProcessNoise() const { return m_processNoise; }
    // These setters are const so they work through the const pointers the factory returns.
    void setProcessNoise(double noise) const { m_processNoise = noise; }
    double getSensorNoise() const { return m_sensorNoise; }
    void setSensorNoise(double noise) const { m_sensorNoise = noise; }
    bool isInput() const { return m_input; }
    bool isOutput() const { return m_output; }
    void makeInput() const { m_input = true; }
    void makeOutput() const { m_output = true; }
    // The set ignores a constraint that is already there, and removing one that is absent does
    // nothing.
    void addConstraint(const Constraint* constraint) const { m_constraints.insert(constraint); }
    void removeConstraint(const Constraint* constraint) const { m_constraints.erase(constraint); }
    bool invariant() const;

private:
    VexoValue::DomainType m_type;
    const Variable* m_derivative;
    const VexoValue::Domain* m_domain;
    bool m_isDerivative;
    // Mutable so constraints can register here through a const Variable.
    mutable ConstraintSet m_constraints;
    mutable double m_processNoise = DEFAULT_NOISE;
    mutable double m_sensorNoise = DEFAULT_NOISE;
    mutable bool m_input = false;
    mutable bool m_output = false;
};

std::ostream& operator<<(std::ostream& out, const Variable& variable);

} // namespace VexoSystemModel
