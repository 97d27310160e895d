/*
 * Keeps the working values of a loaded model in four hash maps keyed by address, each owning its
 * entries: one per variable, per command, per operator node of a registered constraint's tree,
 * plus each constraint's ConstraintData. Registering a constraint maps its tree bottom-up, so each
 * operator node's value kind is derived from values its operator children already hold. Lookups of
 * unknown keys return null, the is- queries return false, and data() with every method built on it
 * throws std::out_of_range. After setup, values and constraint data change through const methods.
 */
#include "model/Bindings.h"

#include <stdexcept>
#include <vector>

#include "model/Constraint.h"
#include "model/Variable.h"
#include "values/BooleanValue.h"
#include "values/CommandOperandNode.h"
#include "values/ConstExpressionNodeIterator.h"
#include "values/ConstantOperandNode.h"
#include "values/EnumerationDomain.h"
#include "values/EnumerationValue.h"
#include "values/IntervalValue.h"
#include "values/OperatorNode.h"
#include "values/RealValue.h"
#include "values/VariableOperandNode.h"

namespace VexoSystemModel {

using namespace VexoValue;
using VexoExpressionTreeNodes::CommandOperandNode;
using VexoExpressionTreeNodes::ConstantOperandNode;
using VexoExpressionTreeNodes::VariableOperandNode;
using VexoExpressionTreeNodes_Impl::ConstExpressionNodeIterator;
namespace Op = VexoExpressionTreeNodes_Impl;

namespace {

// Kind that add(OperatorNode) reports for an absent child, or for an operator child that has no
// bound value.
constexpr int MISSING_KIND = 4;

// Operator nodes of a tree breadth-first from the root; reversed, every child precedes its parent.
std::vector<const Bindings::OperatorNode*> operatorNodesBreadthFirst(const Bindings::ExpressionNode& tree) {
    std::vector<const Bindings::OperatorNode*> nodes;
    // An operand root yields an empty list, so mapping or unmapping such a tree does nothing.
    if (tree.isOperator()) {
        nodes.push_back(static_cast<const Bindings::OperatorNode*>(&tree));
    }
    // The vector is also the queue: i walks it while push_back appends each node's operator
    // children, and indexing survives the reallocation that iterators would not. For a root + with
    // children * and x the list is [+, *], reversed [*, +].
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        for (const Bindings::ExpressionNode* child : {nodes[i]->getLeftChild(), nodes[i]->getRightChild()}) {
            // Operand children are skipped; their values come from variables, commands or
            // constants through get(OperandNode).
            if (child != nullptr && child->isOperator()) {
                nodes.push_back(static_cast<const Bindings::OperatorNode*>(child));
            }
        }
    }
    return nodes;
}

// The domain of an enumeration sum is that of its leftmost operand. A "+" child is mapped before
// its parent and carries that domain in its working value, so deep sums are mapped in linear time.
const EnumerationDomain* enumerationDomainOf(const Bindings::ExpressionNode* left, const Bindings& bindings) {
    if (left == nullptr) {
        return nullptr;
    }
    // An operand supplies a domain only when it is declared ENUMERATION and its domain is an
    // EnumerationDomain.
    if (left->isOperand()) {
        return left->getType() == ENUMERATION ? dynamic_cast<const EnumerationDomain*>(left->getDomain()) : nullptr;
    }
    const auto& sum = static_cast<const Bindings::OperatorNode&>(*left);
    // Relies on the left operator having been added already: for (a + b) + c the inner sum holds
    // an EnumerationValue over a's domain, so the outer sum reads it in one step instead of
    // descending.
    const auto* value = dynamic_cast<const EnumerationValue*>(bindings.get(sum));
    // A left operator other than PLUS gives no domain, even when its value is an enumeration.
    return sum.getCode() == Op::PLUS && value != nullptr ? &value->getDomain() : nullptr;
}

} // namespace

Bindings::Bindings() = default;
Bindings::~Bindings() = default;

// An existing entry for the variable is replaced; a kind outside the four cases, or an enumeration
// whose domain is not an EnumerationDomain, writes nothing.
void Bindings::add(const Variable& variable) {
    std::unique_ptr<const Value> value;
    switch (variable.getType()) {
    case BOOLEAN:
        value = std::make_unique<const BooleanValue>();
        break;
    case ENUMERATION:
        if (const auto* domain = dynamic_cast<const EnumerationDomain*>(variable.getDomain())) {
            value = std::make_unique<const EnumerationValue>(*domain, true);
        }
        break;
    // Numeric variable values never carry the variable's domain: only constraints bound them.
    case REAL:
        value = std::make_unique<const RealValue>(nullptr);
        break;
    case INTERVAL:
        value = std::make_unique<const IntervalValue>(nullptr);
        break;
    }
    if (value) {
        m_variableValues[&variable] = std::move(value);
    }
}

void Bindings::add(const Command& command) { m_commandValues[&command] = std::make_unique<const BooleanValue>(); }

void Bindings::add(const Constraint& constraint) {
    // Registering again resets the bookkeeping: entailed and queued back to false and a
    // default-built justification.
    m_constraintData[&constraint] = std::make_unique<ConstraintData>();
    if (constraint.getExpression() != nullptr) {
        mapExpressionNodes(*constraint.getExpression());
    }
}

// A node whose kind rules give no value (an unknown code, a unary minus over a Boolean, an
// enumeration sum without a domain) gets no entry, so evaluating it fails.
void Bindings::add(const OperatorNode& node) {
    // Operand children report their declared type, operator children the type of their bound
    // value; an operator child not mapped first, or mapped without a value, reports MISSING_KIND.
    auto kindOf = [this](const ExpressionNode* child) {
        if (child == nullptr) {
            return MISSING_KIND;
        }
        if (!child->isOperator()) {
            return child->getType();
        }
        const Value* value = get(static_cast<const OperatorNode&>(*child));
        return value == nullptr ? MISSING_KIND : static_cast<int>(value->getType());
    };
    const int left = kindOf(node.getLeftChild());
    const int right = kindOf(node.getRightChild());
    const int code = node.getCode();
    std::unique_ptr<const Value> value;
    // Relies on the operator codes being ordered: relations up to LT, arithmetic up to
    // EXPONENTIATE, then unary operators below NOT. Relations and NOT yield a BooleanValue
    // whatever their operands.
    if (code <= Op::LT || code == Op::NOT) {
        value = std::make_unique<const BooleanValue>();
    } else if (code <= Op::EXPONENTIATE) {
        if (left == REAL && right == REAL) {
            value = std::make_unique<const RealValue>(nullptr);
        } else if (left != INTERVAL && right != INTERVAL) {
            if (const EnumerationDomain* domain = enumerationDomainOf(node.getLeftChild(), *this)) {
                value = std::make_unique<const EnumerationValue>(*domain, true);
            }
        } else {
            value = std::make_unique<const IntervalValue>(nullptr);
        }
    } else if (code < Op::NOT) {
        // Unary operators look only at the left child: a REAL or INTERVAL operand keeps its kind,
        // anything else binds no value.
        if (left == REAL) {
            value = std::make_unique<const RealValue>(nullptr);
        }
        if (left == INTERVAL) {
            value = std::make_unique<const IntervalValue>(nullptr);
        }
    }
    if (value) {
        m_nodeValues[&node] = std::move(value);
    } else {
        // Erasing lets a remapped node whose operands changed drop a value of the old kind.
        m_nodeValues.erase(&node);
    }
}

// Reverse breadth-first order adds children before parents, which add(OperatorNode) needs to read
// their kinds.
void Bindings::mapExpressionNodes(const ExpressionNode& tree) {
    const std::vector<const OperatorNode*> nodes = operatorNodesBreadthFirst(tree);
    for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) {
        add(**node);
    }
}

void Bindings::unmapExpressionNodes(const ExpressionNode& tree) {
    const std::vector<const OperatorNode*> nodes = operatorNodesBreadthFirst(tree);
    for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) {
        remove(**node);
    }
}

void Bindings::remove(const OperatorNode& node) { m_nodeValues.erase(&node); }

// Afterwards get on the tree's operators returns null and data() for this constraint throws.
void Bindings::remove(const Constraint& constraint) {
    if (constraint.getExpression() != nullptr) {
        unmapExpressionNodes(*constraint.getExpression());
    }
    m_constraintData.erase(&constraint);
}

const Value* Bindings::get(const Variable& variable) const {
    auto found = m_variableValues.find(&variable);
    return found == m_variableValues.end() ? nullptr : found->second.get();
}

const BooleanValue* Bindings::get(const Command& command) const {
    auto found = m_commandValues.find(&command);
    return found == m_commandValues.end() ? nullptr : found->second.get();
}

const Value* Bindings::get(const OperatorNode& node) const {
    auto found = m_nodeValues.find(&node);
    return found == m_nodeValues.end() ? nullptr : found->second.get();
}

// Variable and command operands return the bound value, null if unregistered; any other operand is
// taken as a constant and returns the node's own value, which these maps do not own.
const Value* Bindings::get(const OperandNode& node) const {
    if (node.isVariable()) {
        return get(static_cast<const VariableOperandNode&>(node).getVariable());
    }
    if (node.isCommand()) {
        return get(static_cast<const CommandOperandNode&>(node).getCommand());
    }
    return static_cast<const ConstantOperandNode&>(node).getValue();
}

const Value* Bindings::get(const ExpressionNode& node) const {
    if (node.isOperator()) {
        return get(static_cast<const OperatorNode&>(node));
    }
    return get(static_cast<const OperandNode&>(node));
}

void Bindings::set(const Variable& variable, const Value& value) const {
    if (const Value* bound = get(variable)) {
        *bound = value;
    }
}

// Only a definite TRUE or FALSE can be set here; an unregistered command is ignored.
void Bindings::set(const Command& command, bool value) const {
    if (const BooleanValue* bound = get(command)) {
        bound->setBooleanValue(value ? VexoUtilities::B3_TRUE : VexoUtilities::B3_FALSE);
    }
}

void Bindings::initialize(const Variable& variable) const {
    if (const Value* bound = get(variable)) {
        bound->initialize();
    }
}

// Only operator nodes are initialised: operand values belong to variables, commands or constants,
// and an operator with no bound value is skipped.
void Bindings::initialize(const Constraint& constraint) const {
    for (ConstExpressionNodeIterator node(constraint.getExpression()), end; node != end; ++node) {
        if (node->isOperator()) {
            if (const Value* value = get(static_cast<const OperatorNode&>(*node))) {
                value->initialize();
            }
        }
    }
}

// Every setter and getJustification go through here and so throw for an unregistered constraint,
// while isEntailed and isInPropagationQueue answer false instead.
ConstraintData& Bindings::data(const Constraint& constraint) const {
    auto found = m_constraintData.find(&constraint);
    if (found == m_constraintData.end()) {
        throw std::out_of_range("Constraint is not registered in the bindings");
    }
    return *found->second;
}

void Bindings::setEntailed(const Constraint& constraint, bool entailed) const { data(constraint).entailed = entailed; }

// An unregistered constraint (a guard of a transition never filed) is never active.
bool Bindings::isEntailed(const Constraint& constraint) const {
    auto found = m_constraintData.find(&constraint);
    return found != m_constraintData.end() && found->second->entailed;
}

void Bindings::setInPropagationQueue(const Constraint& constraint, bool queued) const {
    data(constraint).queued = queued;
}

bool Bindings::isInPropagationQueue(const Constraint& constraint) const {
    auto found = m_constraintData.find(&constraint);
    return found != m_constraintData.end() && found->second->queued;
}

const VexoJustification::ConstraintJustification& Bindings::getJustification(const Constraint& constraint) const {
    return data(constraint).justification;
}

// Adds to the accumulated justification, whereas setJustification replaces it with a single
// location justification.
void Bindings::appendJustification(const Constraint& constraint,
                                   const VexoJustification::ValueJustification& justification) const {
    data(constraint).justification += justification;
}

void Bindings::setJustification(const Constraint& constraint,
                                const VexoJustification::LocationJustification& justification) const {
    data(constraint).justification = justification;
}

// Destroys every owned value, so pointers obtained from get before this dangle.
void Bindings::clear() {
    m_nodeValues.clear();
    m_constraintData.clear();
    m_commandValues.clear();
    m_variableValues.clear();
}

bool Bindings::empty() const {
    return m_commandValues.empty() && m_constraintData.empty() && m_nodeValues.empty() && m_variableValues.empty();
}

// Checks that no map holds a null pointer; the add methods skip unbound values before insertion
// and so never store one.
bool Bindings::invariant() const {
    auto allSet = [](const auto& map) {
        for (const auto& entry : map) {
            if (!entry.second) {
                return false;
            }
        }
        return true;
    };
    return allSet(m_commandValues) && allSet(m_constraintData) && allSet(m_nodeValues) && allSet(m_variableValues);
}

} // namespace VexoSystemModel
