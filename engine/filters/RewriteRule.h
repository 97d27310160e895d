#pragma once

namespace VexoExpressionTreeNodes {
class OperatorNode;
} // namespace VexoExpressionTreeNodes

namespace VexoSystemModel {
class Bindings;
} // namespace VexoSystemModel

namespace VexoEquationSolver_Impl {

// One algebraic rewrite; each concrete rule is a stateless singleton made before main.
class RewriteRule {
public:
    RewriteRule() = default;
    RewriteRule(const RewriteRule&) = delete;
    RewriteRule& operator=(const RewriteRule&) = delete;
    virtual ~RewriteRule() = default;

    virtual void action(VexoExpressionTreeNodes::OperatorNode& node, VexoSystemModel::Bindings& bindings) const = 0;
};

} // namespace VexoEquationSolver_Impl
