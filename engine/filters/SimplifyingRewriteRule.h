#pragma once

#include <array>
#include <cstddef>

#include "filters/RewriteRule.h"

namespace VexoExpressionTreeNodes {
class ExpressionNode;
} // namespace VexoExpressionTreeNodes

namespace VexoEquationSolver_Impl {

// A rule that tidies one child of the node it is tried on; tried at every operator node.
class SimplifyingRewriteRule : public RewriteRule {
public:
    static constexpr std::size_t RULE_COUNT = 22;
    using RuleTable = std::array<const SimplifyingRewriteRule*, RULE_COUNT>;

    virtual bool condition(const VexoExpressionTreeNodes::OperatorNode& node) const = 0;
    bool applies(const VexoExpressionTreeNodes::ExpressionNode& node, const VexoSystemModel::Bindings& bindings) const;

    // The first rule, in table order, that applies at node; null when none does.
    static const SimplifyingRewriteRule* firstApplying(const VexoExpressionTreeNodes::ExpressionNode& node,
                                                       const VexoSystemModel::Bindings& bindings);

protected:
    // Files the rule at its position in the table (1-based, as the rules are numbered).
    explicit SimplifyingRewriteRule(std::size_t position);

private:
    // Zero-initialised before any rule is constructed (see SolvingRewriteRule).
    static RuleTable m_simplifyingRules;
};

} // namespace VexoEquationSolver_Impl
