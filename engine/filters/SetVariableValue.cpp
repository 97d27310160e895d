/*
 * Copies the next vector row into the variable's bound real value, marking it unknown where that
 * row is not known.
 */
#include "filters/SetVariableValue.h"

#include "filters/GetVariableValue.h"
#include "values/RealValue.h"

namespace VexoFilters_Impl {

void SetVariableValue::operator()(const VexoSystemModel::Variable* variable) {
    GetVariableValue::realValue(*variable, m_bindings).setRealValue(!m_known[m_index], m_values(m_index, 0));
    ++m_index;
}

} // namespace VexoFilters_Impl
