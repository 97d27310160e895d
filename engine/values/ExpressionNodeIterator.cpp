#include "values/ExpressionNodeIterator.h"

#include <stdexcept>

#include "values/PostOrder.h"

namespace VexoExpressionTreeNodes_Impl {

using VexoExpressionTreeNodes::ExpressionNode;

ExpressionNodeIterator::ExpressionNodeIterator(ExpressionNode* root)
    : m_root(root), m_current(root == nullptr ? nullptr : const_cast<ExpressionNode*>(leftmostOperand(root))) {}

// The walk only reads the tree; the iterator hands out the nodes of a tree it was given as mutable.
ExpressionNodeIterator& ExpressionNodeIterator::operator++() {
    if (m_current == nullptr) {
        throw std::runtime_error("Can't increment an end iterator");
    }
    m_current = const_cast<ExpressionNode*>(nextInPostOrder(m_current, m_root));
    return *this;
}

ExpressionNode& ExpressionNodeIterator::operator*() const {
    if (m_current == nullptr) {
        throw std::runtime_error("Attempt to dereference an end iterator");
    }
    return *m_current;
}

} // namespace VexoExpressionTreeNodes_Impl
