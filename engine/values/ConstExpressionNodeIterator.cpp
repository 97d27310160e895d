/*
 * Walks an expression tree in post-order. It starts at the leftmost operand and asks
 * nextInPostOrder, bounded by the root, for each following node; a null current marks the end.
 */
#include "values/ConstExpressionNodeIterator.h"

#include <stdexcept>

#include "values/PostOrder.h"

namespace VexoExpressionTreeNodes_Impl {

using VexoExpressionTreeNodes::ExpressionNode;

ConstExpressionNodeIterator::ConstExpressionNodeIterator(const ExpressionNode* root)
    : m_root(root), m_current(root == nullptr ? nullptr : leftmostOperand(root)) {}

ConstExpressionNodeIterator& ConstExpressionNodeIterator::operator++() {
    if (m_current == nullptr) {
        // Stepping or dereferencing past the end throws rather than following a null node.
        throw std::runtime_error("Can't increment an end iterator");
    }
    m_current = nextInPostOrder(m_current, m_root);
    return *this;
}

const ExpressionNode& ConstExpressionNodeIterator::operator*() const {
    if (m_current == nullptr) {
        throw std::runtime_error("Attempt to dereference an end iterator");
    }
    return *m_current;
}

} // namespace VexoExpressionTreeNodes_Impl
