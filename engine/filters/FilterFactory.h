#pragma once

#include <memory>

#include "loading/RunParameterTypes.h"

namespace VexoSystemModel {
class SystemModel;
}

namespace VexoFilters {

class Filter;

// Makes the filter of a filter type, owned by the caller.
class FilterFactory {
public:
    // Null for a value outside the filter types.
    static std::unique_ptr<Filter> createInstance(VexoParameters::FilterType type,
                                                  const VexoSystemModel::SystemModel& model);
};

} // namespace VexoFilters
