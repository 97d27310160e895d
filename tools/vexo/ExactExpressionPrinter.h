#pragma once

#include <string>

#include "values/ExpressionTreePrintName.h"

namespace VexoExpressionTreeNodes {
class ExpressionNode;
}

namespace VexoValue {
class Value;
}

namespace VexoWriters {

// Texts of expressions and values for written files. Like the engine's print names, but every
// number keeps its exact value: the shortest digits that read back as the same double.
class ExactExpressionPrinter {
public:
    explicit ExactExpressionPrinter(bool qualified) : m_names(qualified) {}

    std::string text(const VexoExpressionTreeNodes::ExpressionNode& node) const;
    std::string text(const VexoValue::Value& value) const;

private:
    std::string operand(const VexoExpressionTreeNodes::ExpressionNode& node) const;

    VexoExpressionTreeNodes_Impl::ExpressionTreePrintName m_names;
};

} // namespace VexoWriters
