#pragma once

#include <vector>

namespace VexoSystemModel {
class Constraint;
class Variable;
} // namespace VexoSystemModel

namespace VexoFilters {

// Why a candidate failed at a time: its own mode changes could not be applied (neither field set),
// a constraint cannot hold, or outputs disagree with the observations.
struct Inconsistency {
    using VariableList = std::vector<const VexoSystemModel::Variable*>;

    explicit Inconsistency(double time) : time(time) {}
    Inconsistency(double time, const VexoSystemModel::Constraint& constraint)
        : time(time), failedConstraint(&constraint) {}
    Inconsistency(double time, const VariableList& variables) : time(time), variables(variables) {}

    bool invariant() const { return time >= 0.0 && (failedConstraint == nullptr || variables.empty()); }

    double time;
    const VexoSystemModel::Constraint* failedConstraint = nullptr;
    VariableList variables;
};

} // namespace VexoFilters
