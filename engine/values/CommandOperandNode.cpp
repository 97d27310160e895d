/*
 * A leaf node for a command: it prints the command's registered name and evaluates to whatever
 * value the bindings hold for that command, typed as Boolean.
 */
#include "values/CommandOperandNode.h"

#include "model/Bindings.h"
#include "model/NameService.h"
#include "values/BooleanValue.h"

namespace VexoExpressionTreeNodes {

int CommandOperandNode::getType() const { return VexoValue::BOOLEAN; }

void CommandOperandNode::print(std::ostream& out) const {
    out << VexoSystemModel::NameService::getInstance().getName(*m_command);
}

const VexoValue::Value* CommandOperandNode::evaluate(const VexoSystemModel::Bindings& bindings) const {
    return bindings.get(*m_command);
}

} // namespace VexoExpressionTreeNodes
