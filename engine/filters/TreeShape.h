#pragma once

#include <memory>

#include "values/OperatorCode.h"

namespace VexoExpressionTreeNodes {
class ConstantOperandNode;
class ExpressionNode;
class OperatorNode;
} // namespace VexoExpressionTreeNodes

namespace VexoSystemModel {
class Variable;
} // namespace VexoSystemModel

// Shape tests and constant folding shared by the rewrite rules and the tree surgeon.
namespace VexoEquationSolver_Impl {

using VexoExpressionTreeNodes::ConstantOperandNode;
using VexoExpressionTreeNodes::ExpressionNode;
using VexoExpressionTreeNodes::OperatorNode;
using VexoExpressionTreeNodes_Impl::OperatorCode;
using VexoSystemModel::Variable;

// Null unless the node is an operator node.
const OperatorNode* asOperator(const ExpressionNode* node);
// Null unless the node is an operator node with that code.
const OperatorNode* withCode(const ExpressionNode* node, OperatorCode code);
// "+", "-", "*" or "/".
bool isBasicArithmetic(OperatorCode code);
// Null unless the node is an operator node with one of the four basic codes.
const OperatorNode* basicArithmetic(const ExpressionNode* node);
// op1 = op2, or the two are "+" and "-", or "*" and "/".
bool compatiblePair(OperatorCode op1, OperatorCode op2);
// The arithmetic inverse, except that "!" undoes itself.
OperatorCode inverseOf(OperatorCode code);

// An operand that is neither a variable nor a command.
bool isConstantValue(const ExpressionNode* node);
// A constant operand holding a real or an interval value: one that can be folded.
bool isNumericConstant(const ExpressionNode* node);
bool isAdditiveIdentity(const ExpressionNode* node);
bool isMultiplicativeIdentity(const ExpressionNode* node);
// Null unless the node is a variable operand.
const Variable* variableOf(const ExpressionNode* node);
bool isVariableOperandOf(const ExpressionNode* node, const Variable& v);
// Both are variable operands of one variable.
bool sameVariable(const ExpressionNode* a, const ExpressionNode* b);
// v occurs in the subtree (false for an absent subtree).
bool occurs(const ExpressionNode* node, const Variable& v);
// The subtree is present and v does not occur in it.
bool isFree(const ExpressionNode* node, const Variable& v);

// New constants from folding: a unary "+" or "-", the reciprocal, or a binary basic operation.
std::unique_ptr<ExpressionNode> computeNewConstant(OperatorCode code, const ExpressionNode& a);
std::unique_ptr<ExpressionNode> reciprocalConstant(const ExpressionNode& a);
std::unique_ptr<ExpressionNode> computeNewConstant(OperatorCode code, const ExpressionNode& a, const ExpressionNode& b);

} // namespace VexoEquationSolver_Impl
