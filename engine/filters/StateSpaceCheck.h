#pragma once

#include <string>
#include <vector>

namespace VexoSystemModel {
class Constraint;
class SystemLocation;
class SystemModel;
} // namespace VexoSystemModel

namespace VexoFilters_Impl {

// Builds, before a run, the linear system of every system location the state-space filters may
// meet, so that a model they cannot predict is refused at load and not in the middle of a run.
// All combinations of locations are built when there are at most MAXIMUM_COMBINATIONS of them;
// beyond that, the initial combination and each one that differs from it in one component.
class StateSpaceCheck {
public:
    static constexpr std::size_t MAXIMUM_COMBINATIONS = 1024;

    explicit StateSpaceCheck(VexoSystemModel::SystemModel& model) : m_model(model) {}

    // Throws std::runtime_error naming the location and the constraint whose system cannot be built.
    void check(const VexoSystemModel::SystemLocation& initial) const;
    // The check, when the filter type parameter names a state-space filter.
    static void checkForRun(VexoSystemModel::SystemModel& model, const VexoSystemModel::SystemLocation& initial);

private:
    using ConstraintList = std::vector<const VexoSystemModel::Constraint*>;

    std::vector<VexoSystemModel::SystemLocation> combinations(const VexoSystemModel::SystemLocation& initial) const;
    bool allCombinationsFit() const;
    void build(const ConstraintList& constraints) const;
    void checkOne(const VexoSystemModel::SystemLocation& locations) const;
    [[noreturn]] void blame(const ConstraintList& constraints, const std::string& reason) const;

    VexoSystemModel::SystemModel& m_model;
};

} // namespace VexoFilters_Impl
