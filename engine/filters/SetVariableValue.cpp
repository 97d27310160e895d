#include "SetVariableValue.h"

#include "GetVariableValue.h"
#include "RealValue.h"

namespace VexoFilters_Impl {

void SetVariableValue::operator()(const VexoSystemModel::Variable* variable) {
    GetVariableValue::realValue(*variable, m_bindings).setRealValue(!m_known[m_index], m_values(m_index, 0));
    ++m_index;
}

} // namespace VexoFilters_Impl
