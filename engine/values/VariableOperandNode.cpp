/*
 * Expression-tree leaf for a model variable. Its type and domain come from the variable, and its
 * value comes from whichever bindings it is given; the node itself holds only the variable
 * pointer.
 */
#include "values/VariableOperandNode.h"

#include "model/Bindings.h"
#include "model/NameService.h"
#include "model/SystemModel.h"
#include "model/Variable.h"
#include "values/Value.h"

namespace VexoExpressionTreeNodes {

int VariableOperandNode::getType() const {
    const int type = m_variable->getType();
    // A variable type outside BOOLEAN through INTERVAL is reported as UNKNOWN_TYPE.
    return type >= VexoValue::BOOLEAN && type <= VexoValue::INTERVAL ? type : UNKNOWN_TYPE;
}

// With a model loaded, the variable's current value follows its name.
void VariableOperandNode::print(std::ostream& out) const {
    const VexoSystemModel::NameService& names = VexoSystemModel::NameService::getInstance();
    out << names.getName(*m_variable);
    const VexoSystemModel::SystemModel* model = names.getSystemModel();
    if (model == nullptr) {
        return;
    }
    // The value is read from the loaded model's own bindings, not from any bindings a caller
    // evaluates with.
    const VexoValue::Value* value = model->getBindings().get(*m_variable);
    if (value != nullptr) {
        out << " [" << *value << "]";
    }
}

const VexoValue::Value* VariableOperandNode::evaluate(const VexoSystemModel::Bindings& bindings) const {
    // No value is created here: whatever the bindings hold for the variable is returned.
    return bindings.get(*m_variable);
}

const VexoValue::Domain* VariableOperandNode::getDomain() const { return m_variable->getDomain(); }

} // namespace VexoExpressionTreeNodes
