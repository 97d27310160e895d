/*
 * Builds, copies, frees, evaluates and propagates expression trees whose inner nodes are
 * operators, and checks their type rules. Copying, freeing, evaluation and propagation use
 * explicit stacks or parent links instead of recursion, so chains of any depth leave the call
 * stack flat. Each operator's working value is the one the Bindings hold for that node. Evaluation
 * writes it through a ValueEvaluator; propagation runs each node as stages, one per child, and
 * then narrows its value and operands through a ValuePropagator.
 */
#include "values/OperatorNode.h"

#include <stdexcept>
#include <vector>

#include "model/Bindings.h"
#include "values/ExpressionTreePrintName.h"
#include "values/Narrowing.h"
#include "values/PostOrder.h"
#include "values/PrintOrder.h"
#include "values/Value.h"
#include "values/ValueEvaluator.h"
#include "values/ValuePropagator.h"

namespace VexoExpressionTreeNodes {

using namespace VexoExpressionTreeNodes_Impl;
using VexoSystemModel::Bindings;
using VexoValue::Value;

// Shared by every operator node; it stays null until setSystemModel is called.
const VexoSystemModel::SystemModel* OperatorNode::m_pSystemModel = nullptr;

OperatorNode::OperatorNode(OperatorCode code, ExpressionNode* left, ExpressionNode* right, bool assignmentOnly)
    : m_code(code), m_left(left), m_right(right), m_assignmentOnly(assignmentOnly) {
    // Children learn their parent so that nextInPostOrder can climb back up without a stack.
    if (m_left) {
        m_left->setParent(this);
    }
    if (m_right) {
        m_right->setParent(this);
    }
}

// Deep copy without recursion: each operator copy waits on a stack for its children.
OperatorNode::OperatorNode(const OperatorNode& other)
    : ExpressionNode(other), m_code(other.m_code), m_assignmentOnly(other.m_assignmentOnly) {
    // Each pair is a source operator and its still-empty copy; popping a pair fills the copy's
    // children and pushes any operator child as a new pair.
    std::vector<std::pair<const OperatorNode*, OperatorNode*>> pending{{&other, this}};
    while (!pending.empty()) {
        const auto copy = pending.back();
        pending.pop_back();
        copy.second->setLeftChild(copyChild(copy.first->m_left.get(), pending));
        copy.second->setRightChild(copyChild(copy.first->m_right.get(), pending));
    }
}

ExpressionNode* OperatorNode::copyChild(const ExpressionNode* child,
                                        std::vector<std::pair<const OperatorNode*, OperatorNode*>>& pending) {
    if (child == nullptr || !child->isOperator()) {
        // Operand leaves are cloned whole; only operators are split into pending work.
        return child == nullptr ? nullptr : child->clone();
    }
    const auto& source = static_cast<const OperatorNode&>(*child);
    // The node is created with no children, so its constructor does nothing recursive; its
    // children are attached when its pair is popped.
    auto* copy = new OperatorNode(source.m_code, nullptr, nullptr, source.m_assignmentOnly);
    pending.emplace_back(&source, copy);
    return copy;
}

// Subtrees are taken apart onto a stack before they are freed, so a deep chain never recurses.
OperatorNode::~OperatorNode() {
    std::vector<std::unique_ptr<ExpressionNode>> pending;
    // The children are moved out here, so the members' own destructors see null when this body
    // ends.
    pending.push_back(std::move(m_left));
    pending.push_back(std::move(m_right));
    while (!pending.empty()) {
        std::unique_ptr<ExpressionNode> node = std::move(pending.back());
        pending.pop_back();
        if (node && node->isOperator()) {
            auto& op = static_cast<OperatorNode&>(*node);
            // Taking an operator's children leaves it childless, so freeing it at the end of this
            // iteration touches nothing below it.
            pending.push_back(std::move(op.m_left));
            pending.push_back(std::move(op.m_right));
        }
    }
}

ExpressionNode* OperatorNode::clone() const { return new OperatorNode(*this); }

void OperatorNode::setLeftChild(ExpressionNode* child) {
    // release drops ownership of the old child without freeing it, so reset only takes the new
    // one.
    m_left.release();
    m_left.reset(child);
    if (child) {
        child->setParent(this);
    }
}

void OperatorNode::setRightChild(ExpressionNode* child) {
    m_right.release();
    m_right.reset(child);
    if (child) {
        child->setParent(this);
    }
}

unsigned OperatorNode::argumentCount() const { return (m_left ? 1u : 0u) + (m_right ? 1u : 0u); }

void OperatorNode::setAssignmentOperator(bool assignmentOnly) const {
    // Only = may be marked; any other code throws std::invalid_argument and keeps its flag.
    if (m_code != EQUAL) {
        throw std::invalid_argument("Only Equal Operator Node can be made assignment only.");
    }
    m_assignmentOnly = assignmentOnly;
}

// The domain of the leftmost operand, found without recursion.
const VexoValue::Domain* OperatorNode::getDomain() const {
    const ExpressionNode* node = this;
    while (node != nullptr && node->isOperator()) {
        node = static_cast<const OperatorNode*>(node)->m_left.get();
    }
    // An operator with no left child ends the walk on null and yields no domain.
    return node != nullptr ? node->getDomain() : nullptr;
}

void OperatorNode::print(std::ostream& out) const {
    walkInPrintOrder(
        *this, [&out](const std::string& text) { out << text; },
        [&out](const ExpressionNode& operand) { operand.print(out); });
}

// Operand children are looked up; operator children hand over their working value.
const Value* OperatorNode::childValue(const ExpressionNode& child, const Bindings& bindings) const {
    if (child.isOperator()) {
        // An operator's result is the Value the Bindings hold for that node, which its own
        // evaluateFrom filled; it is not computed again here.
        return bindings.get(static_cast<const OperatorNode&>(child));
    }
    return child.evaluate(bindings);
}

// Post-order with a stack of results, so chains of any depth evaluate: every child result is
// on the stack when its parent is reached.
const Value* OperatorNode::evaluate(const Bindings& bindings) const {
    std::vector<const Value*> results;
    // The walk starts at the leftmost leaf and ends with this node itself.
    for (const ExpressionNode* node = leftmostOperand(this); node != nullptr; node = nextInPostOrder(node, this)) {
        if (!node->isOperator()) {
            results.push_back(node->evaluate(bindings));
            continue;
        }
        const auto& op = static_cast<const OperatorNode&>(*node);
        // The walk enters a right subtree only after the left one.
        const bool rightWalked = op.m_left && op.m_right;
        // The right operand was pushed last, so it is popped first: in (x + y) * z the stack holds
        // x and y when + is reached, + leaves its result, z is pushed, and * pops z and then that
        // result.
        const Value* b = rightWalked ? results.back() : nullptr;
        if (rightWalked) {
            results.pop_back();
        }
        const Value* a = op.m_left ? results.back() : nullptr;
        if (op.m_left) {
            results.pop_back();
        }
        // A failed child pushes null, and evaluateFrom turns a null operand into a null result, so
        // a failure anywhere reaches the root.
        results.push_back(op.evaluateFrom(a, b, bindings));
    }
    return results.back();
}

const Value* OperatorNode::evaluateFrom(const Value* a, const Value* b, const Bindings& bindings) const {
    const Value* r = bindings.get(*this);
    // Turns away END_OF_OPERATORS and above, a missing operand (b only for binary codes) and a
    // node the Bindings hold no value for.
    if (m_code > NOT || a == nullptr || (arity(m_code) == 2 && b == nullptr) || r == nullptr) {
        return nullptr;
    }
    r->initialize();
    return applyEvaluator(*r, *a, b) ? r : nullptr;
}

bool OperatorNode::applyEvaluator(const Value& r, const Value& a, const Value* b) const {
    // b is dereferenced only for binary codes, and evaluateFrom has already checked that it is
    // present for them.
    const VexoValue::ValueEvaluator evaluator(r);
    switch (m_code) {
    case IFTHEN:
        return evaluator.evalIfthen(a, *b);
    case OR:
        return evaluator.evalOr(a, *b);
    case AND:
        return evaluator.evalAnd(a, *b);
    case EQUAL:
        return evaluator.evalEqual(a, *b);
    case UNEQUAL:
        return evaluator.evalUnequal(a, *b);
    case GE:
        return evaluator.evalGE(a, *b);
    case GT:
        return evaluator.evalGT(a, *b);
    case LE:
        return evaluator.evalLE(a, *b);
    case LT:
        return evaluator.evalLT(a, *b);
    case PLUS:
        return evaluator.evalPlus(a, *b);
    case MINUS:
        return evaluator.evalMinus(a, *b);
    case MULTIPLY:
        return evaluator.evalMultiply(a, *b);
    case DIVIDE:
        return evaluator.evalDivide(a, *b);
    case EXPONENTIATE:
        return evaluator.evalExponentiate(a, *b);
    case UNARY_PLUS:
        return evaluator.evalUnaryPlus(a);
    case UNARY_MINUS:
        return evaluator.evalUnaryMinus(a);
    case SIN:
        return evaluator.evalSin(a);
    case ASIN:
        return evaluator.evalAsin(a);
    case COS:
        return evaluator.evalCos(a);
    case ACOS:
        return evaluator.evalAcos(a);
    case TAN:
        return evaluator.evalTan(a);
    case ATAN:
        return evaluator.evalAtan(a);
    case NOT:
        return evaluator.evalNot(a);
    default:
        return false;
    }
}

bool OperatorNode::applyPropagator(const Value& r, const Value& a, const Value* b) const {
    // As in applyEvaluator, b is read only for binary codes; finishUnary passes null only for
    // unary ones.
    const VexoValue::ValuePropagator propagator(r);
    switch (m_code) {
    case IFTHEN:
        return propagator.propIfthen(a, *b);
    case OR:
        return propagator.propOr(a, *b);
    case AND:
        return propagator.propAnd(a, *b);
    case EQUAL:
        // Only = receives the node's assignment flag.
        return propagator.propEqual(a, *b, m_assignmentOnly);
    case UNEQUAL:
        return propagator.propUnequal(a, *b);
    case GE:
        return propagator.propGE(a, *b);
    case GT:
        return propagator.propGT(a, *b);
    case LE:
        return propagator.propLE(a, *b);
    case LT:
        return propagator.propLT(a, *b);
    case PLUS:
        return propagator.propPlus(a, *b);
    case MINUS:
        return propagator.propMinus(a, *b);
    case MULTIPLY:
        return propagator.propMultiply(a, *b);
    case DIVIDE:
        return propagator.propDivide(a, *b);
    case EXPONENTIATE:
        return propagator.propExponentiate(a, *b);
    case UNARY_PLUS:
        return propagator.propUnaryPlus(a);
    case UNARY_MINUS:
        return propagator.propUnaryMinus(a);
    case SIN:
        return propagator.propSin(a);
    case ASIN:
        return propagator.propAsin(a);
    case COS:
        return propagator.propCos(a);
    case ACOS:
        return propagator.propAcos(a);
    case TAN:
        return propagator.propTan(a);
    case ATAN:
        return propagator.propAtan(a);
    case NOT:
        return propagator.propNot(a);
    default:
        return false;
    }
}

// Each operator node is a small state machine over its children (stage 0 before any child, then
// one stage per child result); a stack of frames replaces recursion, so chains of any depth
// propagate.
PropagationResult OperatorNode::propagate(const Bindings& bindings) const {
    struct Frame {
        const OperatorNode* node;
        // The next stage to run for node; the loop advances it before each step.
        int stage;
        // The slot for a saved child result: the left one for ordinary binary nodes, the right one
        // for assignments.
        PropagationResult first;
    };
    // The stack's storage stays with the thread from call to call: propagation runs for every
    // constraint of every step. A nested call would find it taken and grow its own.
    static thread_local std::vector<Frame> spare;
    std::vector<Frame> frames;
    // Swapping takes the cached storage and leaves spare empty until the swap back at the end.
    frames.swap(spare);
    frames.assign(1, {this, 0, {true, false}});
    // Handed to each stage as the result of the child that just finished; stage 0 ignores it.
    PropagationResult returned{true, false};
    while (!frames.empty()) {
        Frame& frame = frames.back();
        // The frame's stage is read and then advanced, so the next step for this node runs the
        // following stage.
        const Step step = frame.node->propagationStep(frame.stage++, returned, frame.first, bindings);
        if (step.child == nullptr) {
            // The finished node's result becomes the child result for the frame below it, or the
            // answer when this node was the root.
            returned = step.result;
            frames.pop_back();
        } else if (step.child->isOperator()) {
            // An operator child gets its own frame, and the parent resumes when that frame pops.
            frames.push_back({static_cast<const OperatorNode*>(step.child), 0, {true, false}});
        } else {
            // A leaf propagates at once, and the same frame continues with its next stage.
            returned = step.child->propagate(bindings);
        }
    }
    spare.swap(frames);
    return returned;
}

OperatorNode::Step OperatorNode::propagationStep(int stage, PropagationResult child, PropagationResult& first,
                                                 const Bindings& bindings) const {
    const Value* r = bindings.get(*this);
    if (stage == 0) {
        // A code above NOT, a missing result value or a missing child fails the node before any
        // child is visited.
        if (m_code > NOT || r == nullptr || !m_left || (arity(m_code) == 2 && !m_right)) {
            return done({false, false});
        }
        // The change flag is cleared once per propagation, so r.isChanged() at the last stage
        // reports only narrowing done during this call.
        r->setChanged(false);
    }
    if (arity(m_code) == 1) {
        return stage == 0 ? descend(*m_left) : finishUnary(child, bindings, *r);
    }
    if (m_code == IFTHEN) {
        return propagateImplication(stage, child, bindings, *r);
    }
    if (m_code == EQUAL && m_assignmentOnly) {
        return propagateAssignment(stage, child, first, bindings, *r);
    }
    return propagateBinary(stage, child, first, bindings, *r);
}

OperatorNode::Step OperatorNode::finishUnary(PropagationResult child, const Bindings& bindings, const Value& r) const {
    // A failed operand fails the node but keeps the operand's changed flag.
    if (!child.first) {
        return done({false, child.second});
    }
    const Value* a = childValue(*m_left, bindings);
    if (a == nullptr) {
        return done({false, child.second});
    }
    const bool success = applyPropagator(r, *a, nullptr);
    // The node counts as changed if the operand's subtree, the operand's value or the node's own
    // value was narrowed.
    return done({success, child.second || a->isChanged() || r.isChanged()});
}

// An implication known to hold imposes its conclusion once the premise is entailed, be the
// conclusion a relation or a plain Boolean operand; one that may be false imposes nothing.
OperatorNode::Step OperatorNode::propagateImplication(int stage, PropagationResult child, const Bindings& bindings,
                                                      const Value& r) const {
    // Read at every stage, because the final stage needs it to report whether the conclusion
    // changed.
    const Value* conclusion = childValue(*m_right, bindings);
    if (stage > 0) {
        // Reached only after the conclusion's subtree was propagated; the premise's subtree is
        // never propagated here.
        return done({child.first, child.second || (conclusion != nullptr && conclusion->isChanged())});
    }
    // Returns success without visiting either subtree.
    if (!VexoValue_Impl::bool3Of(r).isTrue() || !m_left->entailed(bindings)) {
        return done({true, false});
    }
    // A constant ignores narrowing, so its own value must be read back.
    if (conclusion == nullptr || !VexoValue_Impl::narrow(*conclusion, VexoUtilities::B3_TRUE) ||
        VexoValue_Impl::bool3Of(*conclusion).isFalse()) {
        return done({false, false});
    }
    return descend(*m_right);
}

// The right side is computed first and copied into the left side, never the other way.
OperatorNode::Step OperatorNode::propagateAssignment(int stage, PropagationResult child, PropagationResult& right,
                                                     const Bindings& bindings, const Value& r) const {
    if (stage == 0) {
        // The right subtree is propagated first, so its value is settled before it is copied.
        return descend(*m_right);
    }
    if (!child.first) {
        return done({false, child.second});
    }
    const Value* a = childValue(*m_left, bindings);
    const Value* b = childValue(*m_right, bindings);
    if (stage == 1) {
        // propEqual in assignment mode runs between the two subtrees, so the left subtree
        // propagates with the copied value already in place.
        if (a == nullptr || b == nullptr || !VexoValue::ValuePropagator(r).propEqual(*a, *b, true)) {
            return done({false, false});
        }
        // The right subtree's result is kept in the frame for the final changed flag.
        right = child;
        return descend(*m_left);
    }
    // Reached only after the left subtree succeeded; a change in either subtree or in any of the
    // three values marks the node changed.
    return done({true, child.second || right.second || a->isChanged() || b->isChanged() || r.isChanged()});
}

OperatorNode::Step OperatorNode::propagateBinary(int stage, PropagationResult child, PropagationResult& left,
                                                 const Bindings& bindings, const Value& r) const {
    if (stage == 0) {
        return descend(*m_left);
    }
    if (!child.first) {
        return done({false, child.second});
    }
    if (stage == 1) {
        // The left result waits in the frame while the right subtree propagates.
        left = child;
        return descend(*m_right);
    }
    const Value* a = childValue(*m_left, bindings);
    const Value* b = childValue(*m_right, bindings);
    if (a == nullptr || b == nullptr) {
        return done({false, false});
    }
    // The operator's propagator runs once, after both subtrees, and its success decides the node's
    // success.
    const bool success = applyPropagator(r, *a, b);
    return done({success, left.second || child.second || a->isChanged() || b->isChanged() || r.isChanged()});
}

namespace {

// Operators are classed by their code, leaves by the value type they report.
bool isNumericNode(const ExpressionNode& node) {
    const int type = node.getType();
    if (node.isOperator()) {
        return arithmetic(static_cast<const OperatorNode&>(node).getCode());
    }
    return type == VexoValue::REAL || type == VexoValue::INTERVAL;
}

bool isBooleanNode(const ExpressionNode& node) {
    if (node.isOperator()) {
        const OperatorCode code = static_cast<const OperatorNode&>(node).getCode();
        return logical(code) || relational(code);
    }
    return node.getType() == VexoValue::BOOLEAN;
}

// A PLUS operator counts as an enumeration too, so one + node passes both the numeric and the
// enumeration tests.
bool isEnumerationNode(const ExpressionNode& node) {
    if (node.isOperator()) {
        return enumeration(static_cast<const OperatorNode&>(node).getCode());
    }
    return node.getType() == VexoValue::ENUMERATION;
}

// Boolean, numeric or other: "=" and "!=" compare only things of one class.
int nodeClass(const ExpressionNode& node) {
    // For example, a comparison node is class 0 and a PLUS node is class 1.
    if (isBooleanNode(node)) {
        return 0;
    }
    return isNumericNode(node) ? 1 : 2;
}

} // namespace

// Dereferences the children, so invariant calls it only after checking that they are present.
bool OperatorNode::typeRulesHold() const {
    const ExpressionNode& left = *m_left;
    const bool binary = arity(m_code) == 2;
    if (arithmetic(m_code)) {
        const bool numeric = isNumericNode(left) && (!binary || isNumericNode(*m_right));
        const bool enumerations = m_code == PLUS && isEnumerationNode(left) && isEnumerationNode(*m_right);
        return numeric || enumerations;
    }
    if (relational(m_code)) {
        const ExpressionNode& right = *m_right;
        const bool comparable =
            (isNumericNode(left) && isNumericNode(right)) || (isEnumerationNode(left) && isEnumerationNode(right));
        if (m_code == EQUAL || m_code == UNEQUAL) {
            // = and != also accept two operands of one class, such as two Boolean nodes, which the
            // ordering codes refuse.
            return comparable || nodeClass(left) == nodeClass(right);
        }
        return comparable;
    }
    // Only IFTHEN, OR, AND and NOT reach this point, and they need Boolean operands.
    return isBooleanNode(left) && (!binary || isBooleanNode(*m_right));
}

bool OperatorNode::invariant() const {
    const unsigned count = arity(m_code);
    if (m_code > END_OF_OPERATORS || (count != 1 && count != 2)) {
        return false;
    }
    const bool childrenMatch = count == 1 ? unaryPrecondition() : binaryPrecondition();
    // A unary node must have no right child, a binary node must have both, and one child cannot
    // sit on both sides.
    if (!childrenMatch || m_left.get() == m_right.get()) {
        return false;
    }
    return typeRulesHold();
}

} // namespace VexoExpressionTreeNodes
