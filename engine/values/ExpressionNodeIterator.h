/*
 * Walks a mutable expression tree in post-order, starting at the leftmost operand and ending with
 * the root, with a null current node marking the end.
 */
#pragma once

#include "values/ExpressionNode.h"

namespace VexoExpressionTreeNodes_Impl {

// Post-order, left subtree first; the default-constructed iterator is the end.
class ExpressionNodeIterator {
public:
    // Both pointers null: this is the end iterator.
    ExpressionNodeIterator() = default;
    explicit ExpressionNodeIterator(VexoExpressionTreeNodes::ExpressionNode* root);

    ExpressionNodeIterator& operator++();
    VexoExpressionTreeNodes::ExpressionNode& operator*() const;
    VexoExpressionTreeNodes::ExpressionNode* operator->() const { return &**this; }
    // Only the current node is compared, so any finished iterator equals the default end whatever
    // its root.
    bool operator==(const ExpressionNodeIterator& other) const { return m_current == other.m_current; }
    bool operator!=(const ExpressionNodeIterator& other) const { return m_current != other.m_current; }

    VexoExpressionTreeNodes::ExpressionNode* getRoot() const { return m_root; }
    VexoExpressionTreeNodes::ExpressionNode* getCurrent() const { return m_current; }
    // A walk in progress needs its root, because the root bounds where the post-order steps stop.
    bool invariant() const { return m_current == nullptr || m_root != nullptr; }

private:
    VexoExpressionTreeNodes::ExpressionNode* m_root = nullptr;
    VexoExpressionTreeNodes::ExpressionNode* m_current = nullptr;
};

} // namespace VexoExpressionTreeNodes_Impl
