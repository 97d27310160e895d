#pragma once

#include <map>

#include "values/Bool3.h"
#include "values/Interval.h"

namespace VexoExpressionTreeNodes {
class ExpressionNode;
}

namespace VexoSystemModel {
class Bindings;
class Variable;
} // namespace VexoSystemModel

namespace VexoReasoningEngine_Impl {

// Interval reasoning over one constraint's tree: evaluates its numeric subtrees on the current
// ranges of the unknown real values and projects the relation back onto those ranges. Discrete
// subtrees are judged from the bindings. It only ever removes values that cannot satisfy the
// constraint, so a refusal is a proof that no assignment within the ranges satisfies it.
class IntervalContractor {
public:
    using Interval = VexoUtilities::Interval;
    using Node = VexoExpressionTreeNodes::ExpressionNode;
    using Ranges = std::map<const VexoSystemModel::Variable*, Interval>;

    IntervalContractor(Ranges& ranges, const VexoSystemModel::Bindings& bindings);

    // False when the constraint cannot hold within the ranges; otherwise narrows them.
    bool contract(const Node& constraint) { return require(constraint); }
    // Whether some range shrank noticeably since construction.
    bool narrowed() const { return m_narrowed; }

private:
    bool require(const Node& node);
    bool requireRelation(const Node& node);
    VexoUtilities::Bool3 truth(const Node& node);
    VexoUtilities::Bool3 relationTruth(const Node& node);
    Interval forward(const Node& node);
    Interval apply(const Node& node, const Interval& a, const Interval& b) const;
    bool project(const Node& node, const Interval& target);
    bool projectOperands(const Node& node, const Interval& result);
    bool narrowRange(const VexoSystemModel::Variable& variable, const Interval& target);
    static bool numeric(const Node& node);

    Ranges& m_ranges;
    const VexoSystemModel::Bindings& m_bindings;
    std::map<const Node*, Interval> m_values;
    bool m_narrowed = false;
};

} // namespace VexoReasoningEngine_Impl
