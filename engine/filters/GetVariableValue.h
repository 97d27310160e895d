#pragma once

#include <cstdint>
#include <vector>

#include "filters/ColumnVector.h"

namespace VexoSystemModel {
class Bindings;
class Variable;
} // namespace VexoSystemModel

namespace VexoValue {
class RealValue;
}

namespace VexoFilters_Impl {

// Reads the bound values of a list of variables, one per call, into consecutive rows of a vector.
class GetVariableValue {
public:
    GetVariableValue(VexoMatrix::ColumnVector& values, std::vector<bool>& known,
                     const VexoSystemModel::Bindings& bindings)
        : m_values(values), m_known(known), m_bindings(bindings) {}

    void operator()(const VexoSystemModel::Variable* variable);

    // The variable's bound value; anything but a real value is refused, as the linear filters need reals.
    static const VexoValue::RealValue& realValue(const VexoSystemModel::Variable& variable,
                                                 const VexoSystemModel::Bindings& bindings);

private:
    VexoMatrix::ColumnVector& m_values;
    std::vector<bool>& m_known;
    const VexoSystemModel::Bindings& m_bindings;
    std::uint64_t m_index = 0;
};

} // namespace VexoFilters_Impl
