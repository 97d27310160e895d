#include "FilterFactory.h"

#include <stdexcept>
#include <string>

#include "ConstraintSystem.h"
#include "SolvedConstraintSystem.h"

namespace VexoFilters {

namespace {

// The state-space filters are not built into this engine; a harness that asks for one must learn
// so instead of silently getting another filter.
std::runtime_error unavailable(const std::string& keyword, const std::string& className) {
    return std::runtime_error("Filter type '" + keyword + "' (" + className + ") is not available in this engine");
}

} // namespace

std::unique_ptr<Filter> FilterFactory::createInstance(VexoParameters::FilterType type,
                                                      const VexoSystemModel::SystemModel& model) {
    switch (type) {
    case VexoParameters::CONSTRAINT_SYSTEM:
        return std::make_unique<VexoFilters_Impl::ConstraintSystem>(model);
    case VexoParameters::SOLVED_CONSTRAINT_SYSTEM:
        return std::make_unique<VexoFilters_Impl::SolvedConstraintSystem>(model);
    case VexoParameters::EQUATION_SYSTEM:
        throw unavailable("equationsystem", "StateSpaceEquationFilter");
    case VexoParameters::KALMAN_FILTER:
        throw unavailable("kalmanfilter", "KalmanFilter");
    }
    return nullptr;
}

} // namespace VexoFilters
