#pragma once

#include <map>
#include <memory>
#include <vector>

#include "filters/Inconsistency.h"
#include "loading/RunParameterTypes.h"
#include "reasoning/IntervalContractor.h"

namespace VexoSystemModel {
class Bindings;
class Constraint;
class Variable;
} // namespace VexoSystemModel

namespace VexoValue {
class Value;
}

namespace VexoReasoningEngine_Impl {

// Looks for a witness of a candidate at one time: an assignment of every value still unknown after
// propagation that satisfies the active constraints and agrees with the observed outputs within
// their noise. Branch and prune: unknown Boolean and enumeration values are tried value by value,
// unknown reals are bisected down to a relative width of TOLERANCE, and every choice is followed by
// constraint propagation and interval narrowing. Exact for discrete values, exact up to the
// tolerance for reals.
class WitnessSearch {
public:
    using Constraints = std::vector<const VexoSystemModel::Constraint*>;
    using Variables = std::vector<const VexoSystemModel::Variable*>;
    using Observations = std::map<const VexoSystemModel::Variable*, std::unique_ptr<const VexoValue::Value>>;

    static constexpr double TOLERANCE = 1e-6;
    // Unknown reals are searched within their domain and within [-BOUND, BOUND]: near the largest
    // doubles the interval operations overflow and can refute nothing.
    static constexpr double BOUND = 1e9;

    WitnessSearch(const Constraints& active, const Variables& variables, const VexoSystemModel::Bindings& bindings);

    // Null when a witness exists. Otherwise an inconsistency naming the observed outputs (all of
    // the variables when none is observed), whose values are made to rest on every assumption of
    // the active constraints: without a witness, no smaller conflict is known. The bindings hold
    // their values from before the search either way.
    std::unique_ptr<VexoFilters::Inconsistency> refute(double time, const Observations& observed,
                                                       VexoParameters::NoiseType noise);

private:
    using Ranges = IntervalContractor::Ranges;
    using Choices = std::vector<std::unique_ptr<const VexoValue::Value>>;
    struct Snapshot {
        std::vector<std::unique_ptr<const VexoValue::Value>> values;
        Ranges ranges;
    };

    bool exists(const Observations& observed, VexoParameters::NoiseType noise);
    bool observe(const VexoSystemModel::Variable& variable, const VexoValue::Value& observed,
                 VexoParameters::NoiseType noise);
    void startRanges();
    bool search();
    bool prune();
    bool propagate() const;
    bool contract();
    bool exchangeRanges();
    const VexoSystemModel::Variable* undecidedDiscrete() const;
    const VexoSystemModel::Variable* widestReal() const;
    bool branch(const VexoSystemModel::Variable& variable);
    bool bisect(const VexoSystemModel::Variable& variable);
    bool tryEach(const Choices& choices, const VexoSystemModel::Variable& variable);
    Snapshot save() const;
    void restore(const Snapshot& snapshot);
    void blameEverything(const Variables& blamed) const;

    const Constraints& m_active;
    const Variables& m_variables;
    const VexoSystemModel::Bindings& m_bindings;
    Ranges m_ranges;
};

} // namespace VexoReasoningEngine_Impl
