#pragma once

#include <array>
#include <cstddef>

#include "filters/RewriteRule.h"

namespace VexoExpressionTreeNodes {
class ExpressionNode;
} // namespace VexoExpressionTreeNodes

namespace VexoSystemModel {
class Variable;
} // namespace VexoSystemModel

namespace VexoEquationSolver_Impl {

// A rule that moves the sought variable towards the left of an equation; tried at the root only.
class SolvingRewriteRule : public RewriteRule {
public:
    static constexpr std::size_t RULE_COUNT = 20;
    using RuleTable = std::array<const SolvingRewriteRule*, RULE_COUNT>;

    virtual bool condition(const VexoExpressionTreeNodes::OperatorNode& node,
                           const VexoSystemModel::Variable& v) const = 0;
    bool applies(const VexoExpressionTreeNodes::ExpressionNode& node, const VexoSystemModel::Variable& v,
                 const VexoSystemModel::Bindings& bindings) const;

    // The first rule, in table order, that applies at node; null when none does.
    static const SolvingRewriteRule* firstApplying(const VexoExpressionTreeNodes::ExpressionNode& node,
                                                   const VexoSystemModel::Variable& v,
                                                   const VexoSystemModel::Bindings& bindings);

protected:
    // Files the rule at its position in the table (1-based, as the rules are numbered).
    explicit SolvingRewriteRule(std::size_t position);

private:
    // Zero-initialised before any rule is constructed, so registration does not depend on the
    // order in which translation units are initialised.
    static RuleTable m_solvingRules;
};

} // namespace VexoEquationSolver_Impl
