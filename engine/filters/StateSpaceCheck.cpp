/*
 * Builds a state-space system for each location combination that the state-space filters may
 * reach, and turns the first failing build into an error. check enumerates the combinations and
 * checkOne gathers and builds each combination's constraints. blame then rebuilds growing prefixes
 * of the failing list to name the constraint responsible.
 */
#include "filters/StateSpaceCheck.h"

#include <sstream>
#include <stdexcept>

#include "filters/StateSpaceEquationService.h"
#include "loading/Parameters.h"
#include "model/Component.h"
#include "model/Constraint.h"
#include "model/Location.h"
#include "model/NameService.h"
#include "model/SystemLocation.h"
#include "model/SystemModel.h"
#include "model/Variable.h"
#include "values/ExpressionNode.h"

namespace VexoFilters_Impl {

using VexoSystemModel::Component;
using VexoSystemModel::SystemLocation;

void StateSpaceCheck::checkForRun(VexoSystemModel::SystemModel& model, const SystemLocation& initial) {
    const VexoParameters::FilterType type = VexoParameters::Parameters::getInstance().getFilterType();
    // For any other filter type the check is skipped entirely.
    if (type == VexoParameters::EQUATION_SYSTEM || type == VexoParameters::KALMAN_FILTER) {
        StateSpaceCheck(model).check(initial);
    }
}

void StateSpaceCheck::check(const SystemLocation& initial) const {
    for (const SystemLocation& locations : combinations(initial)) {
        checkOne(locations);
    }
}

bool StateSpaceCheck::allCombinationsFit() const {
    std::size_t count = 1;
    for (const Component* component : m_model.getComponents()) {
        // A component with no locations counts as one. The bound is tested before multiplying, so
        // the scan stops at the first component that would exceed it: with location counts 4, 0
        // and 300, count goes 4, then 4, then 4 * 300 = 1200 > 1024 returns false.
        const std::size_t locations = component->getLocations().empty() ? 1 : component->getLocations().size();
        if (count * locations > MAXIMUM_COMBINATIONS) {
            return false;
        }
        count *= locations;
    }
    return true;
}

std::vector<SystemLocation> StateSpaceCheck::combinations(const SystemLocation& initial) const {
    std::vector<SystemLocation> all{initial};
    const bool everyOne = allCombinationsFit();
    for (const Component* component : m_model.getComponents()) {
        // Every combination so far, or only the initial one, times each location of this component.
        const std::size_t known = everyOne ? all.size() : 1;
        // known is fixed before this component's new entries are appended, so those entries are
        // not expanded again for the same component. With A = {a1, a2} and B = {b1, b2, b3},
        // starting from a1 b1, the full mode yields 6 combinations and the reduced mode yields 4:
        // a1 b1, a2 b1, a1 b2 and a1 b3.
        for (std::size_t i = 0; i < known; ++i) {
            for (const auto* location : component->getLocations()) {
                // The location the combination already holds is skipped, so the base combination
                // is not listed twice.
                if (location != all[i].getLocation(*component)) {
                    SystemLocation changed(all[i]);
                    changed.setLocation(*component, *location);
                    all.push_back(changed);
                }
            }
        }
    }
    return all;
}

void StateSpaceCheck::checkOne(const SystemLocation& locations) const {
    // Starts from the model-wide constraints; getLocationConstraints is then given this list for
    // the combination's own constraints.
    ConstraintList active(m_model.getConstraints().begin(), m_model.getConstraints().end());
    m_model.getLocationConstraints(locations, active);
    try {
        build(active);
    } catch (const std::runtime_error& error) {
        blame(active, error.what());
    }
}

void StateSpaceCheck::build(const ConstraintList& constraints) const {
    const VexoSystemModel::VariablePartition& partition = m_model.getVariablePartition();
    StateSpaceEquationService::VariableList derivatives;
    for (const auto* state : partition.states) {
        derivatives.push_back(state->getDerivative());
    }
    StateSpaceEquationService(partition, derivatives).createSSE(constraints, m_model.getBindings());
}

// The constraint whose addition first makes the system fail to build is the one named.
void StateSpaceCheck::blame(const ConstraintList& constraints, const std::string& reason) const {
    // Needs up to one build per constraint, and the first prefix that fails blames its last
    // constraint. If every prefix builds, the original reason is thrown with no location or
    // constraint.
    ConstraintList prefix;
    for (const auto* constraint : constraints) {
        prefix.push_back(constraint);
        try {
            build(prefix);
        } catch (const std::runtime_error&) {
            std::ostringstream message;
            const VexoSystemModel::Location* location = constraint->getLocation();
            message << reason << " in location "
                    << (location == nullptr ? std::string("NONE")
                                            : VexoSystemModel::NameService::getInstance().getName(*location))
                    << " for constraint ";
            message << constraint->getExpression()->toString(true);
            throw std::runtime_error(message.str());
        }
    }
    throw std::runtime_error(reason);
}

} // namespace VexoFilters_Impl
