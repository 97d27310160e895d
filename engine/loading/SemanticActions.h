/*
 * Declares the node-building actions the constraint parser calls for each operator family and each
 * literal kind. Every action takes its operands as nodes that already exist, plus the shared
 * NodeList and SymbolTable, so operands are built before the node that uses them.
 */
#pragma once

#include <string>

#include "loading/ConstraintParserState.h"
#include "values/OperatorCode.h"

namespace VexoLoaders {
// Only a forward declaration is needed here, because the actions take the table by reference.
class SymbolTable;
}

// Each action builds one node of the tree being parsed, checking its operand
// kinds; on a fault it reports the error and returns null.
namespace VexoLoaders_Impl {

using VexoExpressionTreeNodes::ExpressionNode;
using VexoExpressionTreeNodes_Impl::OperatorCode;
using VexoLoaders::SymbolTable;

// One function serves every operator of a family, and code picks the operator; a and b are its
// left and right operands.
ExpressionNode* logicalConnectiveAction(OperatorCode code, ExpressionNode* a, ExpressionNode* b, NodeList& built,
                                        const SymbolTable& table);
ExpressionNode* negationAction(ExpressionNode* a, NodeList& built, const SymbolTable& table);
ExpressionNode* equationAction(OperatorCode code, ExpressionNode* a, ExpressionNode* b, NodeList& built,
                               const SymbolTable& table);
ExpressionNode* inequalityAction(OperatorCode code, ExpressionNode* a, ExpressionNode* b, NodeList& built,
                                 const SymbolTable& table);
ExpressionNode* arithmeticAction(OperatorCode code, ExpressionNode* a, ExpressionNode* b, NodeList& built,
                                 const SymbolTable& table);
// This is the one-operand form of arithmeticAction, with code choosing the unary operator.
ExpressionNode* unaryArithmeticAction(OperatorCode code, ExpressionNode* a, NodeList& built, const SymbolTable& table);
ExpressionNode* identifierAction(const std::string& name, const std::string& componentName, NodeList& built,
                                 const SymbolTable& table);
// Literal actions have no operands but still take the table, so every action shares the same
// trailing parameters.
ExpressionNode* logicalLiteralAction(bool value, NodeList& built, const SymbolTable& table);
ExpressionNode* realLiteralAction(double value, NodeList& built, const SymbolTable& table);
// low and high are the interval's two bounds, in that order.
ExpressionNode* intervalLiteralAction(double low, double high, NodeList& built, const SymbolTable& table);

} // namespace VexoLoaders_Impl
