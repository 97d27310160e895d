#pragma once

namespace VexoExpressionTreeNodes {
class ExpressionNode;
}

namespace VexoValue {
class Domain;
}

namespace VexoLoaders {
class SymbolTable;
}

namespace VexoLoaders_Impl {

// How the constraint parser classifies an operand, judging variables by what the
// symbol table recorded for them.
class OperandClass {
public:
    OperandClass(const VexoExpressionTreeNodes::ExpressionNode& node, const VexoLoaders::SymbolTable& table);

    bool isLogical() const;
    bool isNumeric() const;
    bool isEnumeration() const;
    const VexoValue::Domain* domain() const;
    // Whether "=" or "!=" may relate the two operands.
    bool isComparableWith(const OperandClass& other) const;

private:
    const VexoExpressionTreeNodes::ExpressionNode& m_node;
    const VexoLoaders::SymbolTable& m_table;
};

} // namespace VexoLoaders_Impl
