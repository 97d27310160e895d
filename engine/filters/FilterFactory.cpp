/*
 * Builds a new filter of the requested type over the given system model and hands ownership to the
 * caller. Each of the four filter types maps to its own filter class.
 */
#include "filters/FilterFactory.h"

#include "filters/ConstraintSystem.h"
#include "filters/KalmanFilter.h"
#include "filters/SolvedConstraintSystem.h"
#include "filters/StateSpaceEquationFilter.h"

namespace VexoFilters {

std::unique_ptr<Filter> FilterFactory::createInstance(VexoParameters::FilterType type,
                                                      const VexoSystemModel::SystemModel& model) {
    switch (type) {
    case VexoParameters::CONSTRAINT_SYSTEM:
        return std::make_unique<VexoFilters_Impl::ConstraintSystem>(model);
    case VexoParameters::SOLVED_CONSTRAINT_SYSTEM:
        return std::make_unique<VexoFilters_Impl::SolvedConstraintSystem>(model);
    case VexoParameters::EQUATION_SYSTEM:
        return std::make_unique<VexoFilters_Impl::StateSpaceEquationFilter>(model);
    case VexoParameters::KALMAN_FILTER:
        return std::make_unique<VexoFilters_Impl::KalmanFilter>(model);
    }
    // Reached only when the type matches no case, such as an enum value cast from an out-of-range
    // integer.
    return nullptr;
}

} // namespace VexoFilters
