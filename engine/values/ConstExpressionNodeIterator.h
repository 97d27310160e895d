/*
 * A read-only post-order iterator that keeps the root, to bound the walk, and the current node. A
 * mutable ExpressionNodeIterator converts to it.
 */
#pragma once

#include "values/ExpressionNode.h"
#include "values/ExpressionNodeIterator.h"

namespace VexoExpressionTreeNodes_Impl {

// Post-order, left subtree first; the default-constructed iterator is the end.
class ConstExpressionNodeIterator {
public:
    ConstExpressionNodeIterator() = default;
    explicit ConstExpressionNodeIterator(const VexoExpressionTreeNodes::ExpressionNode* root);
    // Converting keeps the other iterator's root and position, so the walk resumes where it was.
    ConstExpressionNodeIterator(const ExpressionNodeIterator& other)
        : m_root(other.getRoot()), m_current(other.getCurrent()) {}

    ConstExpressionNodeIterator& operator++();
    const VexoExpressionTreeNodes::ExpressionNode& operator*() const;
    const VexoExpressionTreeNodes::ExpressionNode* operator->() const { return &**this; }
    // Only the current node is compared: any two end iterators are equal, whatever their roots.
    bool operator==(const ConstExpressionNodeIterator& other) const { return m_current == other.m_current; }
    bool operator!=(const ConstExpressionNodeIterator& other) const { return m_current != other.m_current; }

    // An iterator that is not at the end must know its root, since each step passes the root to
    // nextInPostOrder.
    bool invariant() const { return m_current == nullptr || m_root != nullptr; }

private:
    const VexoExpressionTreeNodes::ExpressionNode* m_root = nullptr;
    const VexoExpressionTreeNodes::ExpressionNode* m_current = nullptr;
};

} // namespace VexoExpressionTreeNodes_Impl
