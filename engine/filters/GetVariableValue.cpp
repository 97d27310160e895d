/*
 * Copies the bound magnitude and known flag of each variable passed in into the next row of a
 * column vector and a flag list. It refuses variables not bound to real values.
 */
#include "filters/GetVariableValue.h"

#include <stdexcept>

#include "model/Bindings.h"
#include "values/RealValue.h"

namespace VexoFilters_Impl {

void GetVariableValue::operator()(const VexoSystemModel::Variable* variable) {
    const VexoValue::RealValue& value = realValue(*variable, m_bindings);
    m_known[m_index] = value.isKnown();
    m_values(m_index, 0) = value.getMagnitude();
    // The row moves on with each call, so variables must arrive in the order of the vector's rows.
    ++m_index;
}

const VexoValue::RealValue& GetVariableValue::realValue(const VexoSystemModel::Variable& variable,
                                                        const VexoSystemModel::Bindings& bindings) {
    const auto* value = dynamic_cast<const VexoValue::RealValue*>(bindings.get(variable));
    if (value == nullptr) {
        throw std::runtime_error("Must use ConstraintSystem if non-real variables.");
    }
    return *value;
}

} // namespace VexoFilters_Impl
