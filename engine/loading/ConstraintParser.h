#pragma once

#include <string>

namespace VexoExpressionTreeNodes {
class ExpressionNode;
}

namespace VexoSystemModel {
class Component;
class SystemModel;
} // namespace VexoSystemModel

namespace VexoLoaders {

class SymbolTable;

// Turns the text of a constraint, guard or reset into an expression tree.
class ConstraintParser {
public:
    // The caller owns the returned tree. Throws std::runtime_error with the first
    // error of the parse; no partial tree survives.
    static VexoExpressionTreeNodes::ExpressionNode* parse(const std::string& text,
                                                          const VexoSystemModel::SystemModel& model,
                                                          const SymbolTable& table,
                                                          const VexoSystemModel::Component* component);
};

} // namespace VexoLoaders
