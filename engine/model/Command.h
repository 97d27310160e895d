/*
 * Command records the constraints that mention it in an address-ordered set, mutable so
 * constraints can register through a const reference; its value is kept by the bindings.
 */
#pragma once

#include <ostream>
#include <set>

namespace VexoSystemModel {

class Constraint;

// A command of the model; its value lives in the bindings.
class Command {
public:
    using ConstraintSet = std::set<const Constraint*>;

    Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    // Inserting a constraint already present changes nothing.
    void addConstraint(const Constraint* constraint) const { m_constraints.insert(constraint); }
    void removeConstraint(const Constraint* constraint) const { m_constraints.erase(constraint); }
    const ConstraintSet& getConstraints() const { return m_constraints; }
    bool invariant() const { return true; }

private:
    mutable ConstraintSet m_constraints;
};

std::ostream& operator<<(std::ostream& out, const Command& command);

} // namespace VexoSystemModel
