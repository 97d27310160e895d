/*
 * Builds expression-tree nodes for a parser's semantic actions, checking each operand's kind
 * through OperandClass and the symbol table before combining. Every node created is appended to
 * the caller's NodeList through record. A failed check reports a parse error and returns null,
 * leaving the operands as they were. Identifiers resolve as variable, then constant, then command,
 * then enumeration element; when an element name occurs in several domains, all of them are stored
 * in g_synonymMap under the first, and equationAction uses that map to swap in the element from
 * the variable's domain when a comparison would otherwise be refused.
 */
#include "loading/SemanticActions.h"

#include <algorithm>

#include "loading/OperandClass.h"
#include "loading/SymbolTable.h"
#include "values/CommandOperandNode.h"
#include "values/ConstantOperandNode.h"
#include "values/EnumerationDomain.h"
#include "values/EnumerationValue.h"
#include "values/Interval.h"
#include "values/OperatorNode.h"
#include "values/VariableOperandNode.h"

namespace VexoLoaders_Impl {

using namespace VexoExpressionTreeNodes;
using VexoExpressionTreeNodes_Impl::opcodeToString;

namespace {

// Returning its argument lets creation and bookkeeping happen in one expression.
ExpressionNode* record(ExpressionNode* node, NodeList& built) {
    built.push_back(node);
    return node;
}

// Null tells the caller the action failed; no operand is freed here.
ExpressionNode* refuse(const std::string& detail) {
    reportParseError(detail);
    return nullptr;
}

ExpressionNode* binary(OperatorCode code, ExpressionNode* a, ExpressionNode* b, NodeList& built) {
    return record(new OperatorNode(code, a, b, false), built);
}

// Null unless the node is a constant holding an enumeration value; synonymRetry dereferences this
// result, so it is only called after this test passed.
const ConstantOperandNode* enumerationConstant(const ExpressionNode& node) {
    const auto* constant = dynamic_cast<const ConstantOperandNode*>(&node);
    if (constant == nullptr || dynamic_cast<const VexoValue::EnumerationValue*>(constant->getValue()) == nullptr) {
        return nullptr;
    }
    return constant;
}

// "v = c" where c names an element of another domain: try the elements sharing
// c's bare name that belong to v's domain instead.
ExpressionNode* synonymRetry(OperatorCode code, ExpressionNode* variable, ExpressionNode* constant, NodeList& built,
                             const SymbolTable& table) {
    // Reached only after isVariable() was true for this node.
    const auto& var = static_cast<const VariableOperandNode&>(*variable).getVariable();
    const VexoValue::EnumerationDomain* domain = table.getDomain(var);
    if (domain == nullptr) {
        return nullptr;
    }
    const auto& value = static_cast<const VexoValue::EnumerationValue&>(*enumerationConstant(*constant)->getValue());
    // Entries exist only for names identifierAction found in two or more domains.
    auto synonyms = g_synonymMap.find(value.anElement());
    if (synonyms == g_synonymMap.end()) {
        return nullptr;
    }
    // The first synonym that belongs to the variable's domain wins; the original constant is then
    // replaced and the variable node reused.
    for (const auto* element : synonyms->second) {
        if (domain->getElements().count(element) == 0) {
            continue;
        }
        auto* replacement = record(new ConstantOperandNode(*domain, VexoValue::ElementSet{element}), built);
        // The constant leaves the list before it is deleted, so the list holds no freed node;
        // std::find expects the constant to be in the list.
        built.erase(std::find(built.begin(), built.end(), constant));
        delete constant;
        // The rebuilt node always has the variable on the left, whichever side it started on.
        return binary(code, variable, replacement, built);
    }
    return nullptr;
}

} // namespace

ExpressionNode* logicalConnectiveAction(OperatorCode code, ExpressionNode* a, ExpressionNode* b, NodeList& built,
                                        const SymbolTable& table) {
    // Both operands must be logical; either failing refuses the whole connective.
    if (!OperandClass(*a, table).isLogical() || !OperandClass(*b, table).isLogical()) {
        return refuse("Attempt to apply logical operator '" + opcodeToString(code) + "' to non-logical operand");
    }
    return binary(code, a, b, built);
}

ExpressionNode* negationAction(ExpressionNode* a, NodeList& built, const SymbolTable& table) {
    if (!OperandClass(*a, table).isLogical()) {
        return refuse("Attempt to apply logical operator '!' to non-logical operand");
    }
    return record(new OperatorNode(VexoExpressionTreeNodes_Impl::NOT, a, nullptr, false), built);
}

ExpressionNode* equationAction(OperatorCode code, ExpressionNode* a, ExpressionNode* b, NodeList& built,
                               const SymbolTable& table) {
    // Comparable operands combine at once; the synonym retry runs only for a variable compared
    // with an enumeration constant, in either order.
    if (OperandClass(*a, table).isComparableWith(OperandClass(*b, table))) {
        return binary(code, a, b, built);
    }
    ExpressionNode* retried = nullptr;
    if (a->isVariable() && enumerationConstant(*b) != nullptr) {
        retried = synonymRetry(code, a, b, built, table);
    } else if (b->isVariable() && enumerationConstant(*a) != nullptr) {
        retried = synonymRetry(code, b, a, built, table);
    }
    if (retried != nullptr) {
        return retried;
    }
    return refuse("Attempt to apply equality operator '" + opcodeToString(code) + "' to uncomparable operands");
}

ExpressionNode* inequalityAction(OperatorCode code, ExpressionNode* a, ExpressionNode* b, NodeList& built,
                                 const SymbolTable& table) {
    if (!OperandClass(*a, table).isNumeric() || !OperandClass(*b, table).isNumeric()) {
        return refuse("Attempt to apply relational operator '" + opcodeToString(code) + "' to non-numeric operand");
    }
    return binary(code, a, b, built);
}

ExpressionNode* arithmeticAction(OperatorCode code, ExpressionNode* a, ExpressionNode* b, NodeList& built,
                                 const SymbolTable& table) {
    const OperandClass left(*a, table);
    const OperandClass right(*b, table);
    const std::string op = opcodeToString(code);
    if (left.isLogical() || right.isLogical()) {
        return refuse("Attempt to apply binary arithmetic operator '" + op + "' to boolean operand");
    }
    // Logical operands are refused for every arithmetic operator; PLUS is the only one allowed on
    // enumeration operands.
    if (code != VexoExpressionTreeNodes_Impl::PLUS && (left.isEnumeration() || right.isEnumeration())) {
        return refuse("Attempt to apply invalid binary arithmetic operator '" + op + "' to enumeration operand");
    }
    return binary(code, a, b, built);
}

ExpressionNode* unaryArithmeticAction(OperatorCode code, ExpressionNode* a, NodeList& built, const SymbolTable& table) {
    if (!OperandClass(*a, table).isNumeric()) {
        return refuse("Attempt to apply unary arithmetic operator '" + opcodeToString(code) +
                      "' to non-numeric operand'");
    }
    // Unary plus adds no node and hands back the operand itself.
    if (code == VexoExpressionTreeNodes_Impl::UNARY_PLUS) {
        return a;
    }
    return record(new OperatorNode(code, a, nullptr, false), built);
}

ExpressionNode* identifierAction(const std::string& name, const std::string& componentName, NodeList& built,
                                 const SymbolTable& table) {
    if (const auto* variable = table.findVariable(name, componentName)) {
        return record(new VariableOperandNode(*variable), built);
    }
    if (const auto* constant = table.findConstant(name, componentName)) {
        return record(new ConstantOperandNode(*constant), built);
    }
    if (const auto* command = table.findCommand(name, componentName)) {
        return record(new CommandOperandNode(*command), built);
    }
    VexoValue::ElementSet elements;
    // getEnums collects every element named `name`, across all domains.
    table.getEnums(elements, name);
    if (elements.empty()) {
        return refuse("Identifier '" + name + "' is not the name of a " +
                      " command, constant, enumeration domain element or variable");
    }
    const auto* first = *elements.begin();
    // Only an ambiguous name is stored, keyed by the first element in set order, and a later use
    // of the same name overwrites the entry.
    if (elements.size() >= 2) {
        g_synonymMap[first] = elements;
    }
    // The constant is built in the first element's domain; an element with no domain gets a
    // different message.
    const VexoValue::EnumerationDomain* domain = table.getDomain(*first);
    if (domain == nullptr) {
        return refuse("Unknown identifier \"" + name + "\"");
    }
    return record(new ConstantOperandNode(*domain, VexoValue::ElementSet{first}), built);
}

// Literals need no lookup, so the table goes unused.
ExpressionNode* logicalLiteralAction(bool value, NodeList& built, const SymbolTable&) {
    return record(new ConstantOperandNode(value), built);
}

ExpressionNode* realLiteralAction(double value, NodeList& built, const SymbolTable&) {
    return record(new ConstantOperandNode(value), built);
}

ExpressionNode* intervalLiteralAction(double low, double high, NodeList& built, const SymbolTable&) {
    return record(new ConstantOperandNode(VexoUtilities::Interval(low, high)), built);
}

} // namespace VexoLoaders_Impl
