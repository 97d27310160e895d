#pragma once

#include <cstdint>
#include <vector>

#include "filters/ColumnVector.h"

namespace VexoSystemModel {
class Bindings;
class Variable;
} // namespace VexoSystemModel

namespace VexoFilters_Impl {

// Writes consecutive rows of a vector, one per call, into the bound values of a list of variables.
class SetVariableValue {
public:
    SetVariableValue(const VexoMatrix::ColumnVector& values, const std::vector<bool>& known,
                     const VexoSystemModel::Bindings& bindings)
        : m_values(values), m_known(known), m_bindings(bindings) {}

    void operator()(const VexoSystemModel::Variable* variable);

private:
    const VexoMatrix::ColumnVector& m_values;
    const std::vector<bool>& m_known;
    const VexoSystemModel::Bindings& m_bindings;
    std::uint64_t m_index = 0;
};

} // namespace VexoFilters_Impl
