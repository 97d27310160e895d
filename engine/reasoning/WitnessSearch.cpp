/*
 * Decides whether the current bindings admit any assignment consistent with the active constraints
 * and observations, and builds an inconsistency when none does. refute snapshots the bindings,
 * exists narrows real ranges by the observations, and search recurses through prune, discrete
 * branching and real bisection. Every branch is bracketed by save and restore, so a failed choice
 * leaves neither its values nor its ranges behind. The snapshot taken in refute is restored last,
 * so the bindings end as they began.
 */
#include "reasoning/WitnessSearch.h"

#include <algorithm>
#include <cmath>

#include "model/Bindings.h"
#include "model/Constraint.h"
#include "model/Variable.h"
#include "values/BooleanValue.h"
#include "values/EnumerationDomain.h"
#include "values/EnumerationValue.h"
#include "values/IntervalDomain.h"
#include "values/NumericValue.h"
#include "values/RealValue.h"

namespace VexoReasoningEngine_Impl {

using VexoSystemModel::Variable;
using VexoUtilities::Interval;
using VexoValue::Value;

namespace {

// Interval narrowing converges slowly on some systems; bisection takes over after this many passes.
constexpr int CONTRACTION_PASSES = 30;

// Interval-typed variables are searched like reals.
bool isReal(const Variable& variable) {
    return variable.getType() == VexoValue::REAL || variable.getType() == VexoValue::INTERVAL;
}

const VexoValue::NumericValue& numericValue(const Value& value) {
    return static_cast<const VexoValue::NumericValue&>(value);
}

// The scale for relative widths, never below 1, so a width near zero is judged absolutely: [0,
// 1e-7] has magnitude 1.
double magnitude(const Interval& range) {
    return std::max(1.0, std::max(std::fabs(range.lower), std::fabs(range.upper)));
}

// Example: [1000, 1000.0005] has width 5e-4, under 1e-6 * 1000 = 1e-3, so it counts as settled.
bool settled(const Interval& range) { return range.upper - range.lower <= WitnessSearch::TOLERANCE * magnitude(range); }

// The predictions an observed real admits: those whose difference from it is within the noise.
Interval admitted(double observed, double noise, VexoParameters::NoiseType type) {
    // Constant noise is an absolute band: observed 5 with noise 0.2 admits [4.8, 5.2].
    if (type == VexoParameters::CONSTANT_NOISE) {
        return Interval(observed - noise, observed + noise);
    }
    // Relative noise: observed 10 with noise 0.1 admits [10/1.1, 10/0.9], about [9.09, 11.11]; a
    // negative observation gets the mirrored band. At noise 1 or more the far end is unbounded.
    const double near = std::fabs(observed) / (1.0 + noise);
    const double far = noise < 1.0 ? std::fabs(observed) / (1.0 - noise) : Interval::MAX;
    return observed >= 0.0 ? Interval(near, far) : Interval(-far, -near);
}

// Splits far from zero on the exponent, so that a wide range is halved a few dozen times rather
// than a hundred.
double splitPoint(const Interval& range) {
    // A range straddling zero and wider than 4 is split at zero first, separating the signs.
    if (range.lower < 0.0 && range.upper > 0.0 && range.upper - range.lower > 4.0) {
        return 0.0;
    }
    const double low = std::fabs(range.lower);
    const double high = std::fabs(range.upper);
    const double near = std::max(1.0, std::min(low, high));
    const double far = std::max(low, high);
    // A range spanning more than a factor of 4 is split at the geometric mean: [1, 1e8] splits at
    // 1e4, so each halving removes about half the exponent range.
    if (range.lower >= 0.0 && far > 4.0 * near) {
        return std::sqrt(near) * std::sqrt(far);
    }
    if (range.upper <= 0.0 && far > 4.0 * near) {
        return -std::sqrt(near) * std::sqrt(far);
    }
    // Halving each end before adding keeps the sum from overflowing near the largest doubles.
    return range.lower / 2.0 + range.upper / 2.0;
}

} // namespace

WitnessSearch::WitnessSearch(const Constraints& active, const Variables& variables,
                             const VexoSystemModel::Bindings& bindings)
    : m_active(active), m_variables(variables), m_bindings(bindings) {}

// The returned inconsistency carries the given time and the blamed variables.
std::unique_ptr<VexoFilters::Inconsistency> WitnessSearch::refute(double time, const Observations& observed,
                                                                  VexoParameters::NoiseType noise) {
    // Clones start without justification; the propagated values keep theirs for the conflicts.
    const Snapshot before = save();
    // Each clone gets the bound value's justification, so restoring the snapshot also puts back
    // what the values rest on.
    for (std::size_t i = 0; i < m_variables.size(); ++i) {
        if (before.values[i] != nullptr) {
            before.values[i]->appendJustification(m_bindings.get(*m_variables[i])->getJustification());
        }
    }
    const bool found = exists(observed, noise);
    // Restored before the result is used, so the bindings are back to their prior values whether a
    // witness was found or not.
    restore(before);
    if (found) {
        return nullptr;
    }
    Variables blamed;
    for (const auto& entry : observed) {
        blamed.push_back(entry.first);
    }
    // With no observed output, every variable is blamed.
    if (blamed.empty()) {
        blamed = m_variables;
    }
    blameEverything(blamed);
    return std::make_unique<VexoFilters::Inconsistency>(time, blamed);
}

bool WitnessSearch::exists(const Observations& observed, VexoParameters::NoiseType noise) {
    startRanges();
    for (const auto& entry : observed) {
        // An observed variable with no bound value cannot narrow anything and is skipped; the
        // first observation that cannot be met ends the search with no witness.
        if (m_bindings.get(*entry.first) != nullptr && !observe(*entry.first, *entry.second, noise)) {
            return false;
        }
    }
    return search();
}

bool WitnessSearch::observe(const Variable& variable, const Value& observed, VexoParameters::NoiseType noise) {
    const Value& value = *m_bindings.get(variable);
    // Discrete observations are intersected directly with the bound value, whose result decides
    // the outcome.
    if (observed.getType() == VexoValue::BOOLEAN && value.getType() == VexoValue::BOOLEAN) {
        return static_cast<const VexoValue::BooleanValue&>(value).intersectValue(
            static_cast<const VexoValue::BooleanValue&>(observed).getBooleanValue());
    }
    if (observed.getType() == VexoValue::ENUMERATION && value.getType() == VexoValue::ENUMERATION) {
        return static_cast<const VexoValue::EnumerationValue&>(value).intersectValue(
            static_cast<const VexoValue::EnumerationValue&>(observed).getElements());
    }
    // Only reals that startRanges gave a range are narrowed here.
    const auto range = m_ranges.find(&variable);
    if (range == m_ranges.end() || !isReal(variable)) {
        // A known prediction was compared with the observation before the search.
        return true;
    }
    const Interval& reading = numericValue(observed).getInterval();
    // Only a real reading of exactly zero width is widened by the sensor noise; an interval
    // reading is used as given.
    const Interval allowed = observed.getType() == VexoValue::REAL && reading.isPoint(0.0)
                                 ? admitted(reading.lower, variable.getSensorNoise(), noise)
                                 : reading;
    range->second = VexoUtilities::intersectIntervals(range->second, allowed);
    // An empty intersection means the observation contradicts every value the range still holds.
    return range->second.lower <= range->second.upper;
}

void WitnessSearch::startRanges() {
    for (const Variable* variable : m_variables) {
        const Value* value = m_bindings.get(*variable);
        // Unbound, non-real and already point-valued variables (within 1e-8) need no range and are
        // left out of the real search.
        if (value == nullptr || !isReal(*variable) || numericValue(*value).getInterval().isPoint(1e-8)) {
            continue;
        }
        // The start range is the bound value clamped to [-BOUND, BOUND], then cut to the
        // variable's interval domain when it has one.
        Interval range = VexoUtilities::intersectIntervals(numericValue(*value).getInterval(), Interval(-BOUND, BOUND));
        if (const auto* domain = dynamic_cast<const VexoValue::IntervalDomain*>(variable->getDomain())) {
            range = VexoUtilities::intersectIntervals(range, domain->getInterval());
        }
        // insert_or_assign overwrites a range left from an earlier call.
        m_ranges.insert_or_assign(variable, range);
    }
}

bool WitnessSearch::search() {
    // Discrete values are all decided before any real is bisected; once nothing is undecided and
    // every range is settled, the current assignment is the witness.
    if (!prune()) {
        return false;
    }
    if (const Variable* discrete = undecidedDiscrete()) {
        return branch(*discrete);
    }
    if (const Variable* real = widestReal()) {
        return bisect(*real);
    }
    return true;
}

bool WitnessSearch::prune() {
    // Two rounds, each exchanging ranges and values around propagation and contraction, so that
    // what one step learns reaches the other; any failure short-circuits the rest.
    for (int pass = 0; pass < 2; ++pass) {
        if (!exchangeRanges() || !propagate() || !exchangeRanges() || !contract()) {
            return false;
        }
    }
    return true;
}

// The engine's own propagation, to a fixpoint, from fresh working values: those of an abandoned
// branch must not leak into this one.
bool WitnessSearch::propagate() const {
    for (const auto* constraint : m_active) {
        // Each constraint is reset and marked entailed before propagating; the flags are cleared
        // afterwards so the bindings leave propagation as they entered it.
        m_bindings.initialize(*constraint);
        m_bindings.setEntailed(*constraint, true);
    }
    bool consistent = true;
    for (bool changed = true; changed && consistent;) {
        changed = false;
        for (const auto* constraint : m_active) {
            VexoSystemModel::Constraint::ConstraintSet touched;
            if (!constraint->propagate(touched, false, m_bindings)) {
                consistent = false;
                break;
            }
            // Any constraint that touched another means values changed, so the sweep repeats until
            // a full pass changes nothing or a constraint fails.
            changed = changed || !touched.empty();
        }
    }
    for (const auto* constraint : m_active) {
        m_bindings.setEntailed(*constraint, false);
        m_bindings.setInPropagationQueue(*constraint, false);
    }
    return consistent;
}

bool WitnessSearch::contract() {
    // A fresh contractor each pass; the loop stops when a pass narrows nothing or after
    // CONTRACTION_PASSES passes.
    for (int pass = 0; pass < CONTRACTION_PASSES; ++pass) {
        IntervalContractor contractor(m_ranges, m_bindings);
        for (const auto* constraint : m_active) {
            if (!contractor.contract(*constraint->getExpression())) {
                return false;
            }
        }
        if (!contractor.narrowed()) {
            break;
        }
    }
    return true;
}

// Knowledge flows both ways between the ranges and the bound values: a value that propagation made
// known pins its range, and a range that shrank to a point becomes a known value for propagation.
bool WitnessSearch::exchangeRanges() {
    for (auto& entry : m_ranges) {
        const Value& value = *m_bindings.get(*entry.first);
        entry.second = VexoUtilities::intersectIntervals(entry.second, numericValue(value).getInterval());
        // A range emptier than 1e-8 below its own lower end is a contradiction; smaller overlaps
        // from rounding are tolerated.
        if (entry.second.lower > entry.second.upper + 1e-8) {
            return false;
        }
        if (entry.second.isPoint(1e-8) && !numericValue(value).getInterval().isPoint(1e-8)) {
            // A range pinned to a point sets the bound value to its lower end so propagation can
            // use it as known.
            numericValue(value).setIntervalValue(Interval(entry.second.lower, entry.second.lower));
        }
    }
    return true;
}

const Variable* WitnessSearch::undecidedDiscrete() const {
    for (const Variable* variable : m_variables) {
        const Value* value = m_bindings.get(*variable);
        if (value == nullptr) {
            continue;
        }
        if (value->getType() == VexoValue::BOOLEAN &&
            static_cast<const VexoValue::BooleanValue*>(value)->getBooleanValue().isUnknown()) {
            return variable;
        }
        if (value->getType() == VexoValue::ENUMERATION &&
            static_cast<const VexoValue::EnumerationValue*>(value)->valueCount() > 1) {
            return variable;
        }
    }
    return nullptr;
}

const Variable* WitnessSearch::widestReal() const {
    const Variable* widest = nullptr;
    double width = 0.0;
    for (const auto& entry : m_ranges) {
        const Interval& range = entry.second;
        // Settled ranges score zero and so are never picked; the returned variable is null when
        // every range is settled.
        const double relative = settled(range) ? 0.0 : (range.upper - range.lower) / magnitude(range);
        if (relative > width) {
            width = relative;
            widest = entry.first;
        }
    }
    return widest;
}

bool WitnessSearch::branch(const Variable& variable) {
    const Value& value = *m_bindings.get(variable);
    Choices choices;
    if (value.getType() == VexoValue::BOOLEAN) {
        choices.push_back(std::make_unique<VexoValue::BooleanValue>(true, true));
        choices.push_back(std::make_unique<VexoValue::BooleanValue>(false, true));
    } else {
        const auto& enumeration = static_cast<const VexoValue::EnumerationValue&>(value);
        // Each remaining element of the enumeration becomes a single-element choice, tried in the
        // element set's order.
        for (const auto* element : enumeration.getElementSet()) {
            choices.push_back(std::make_unique<VexoValue::EnumerationValue>(enumeration.getDomain(),
                                                                            VexoValue::ElementSet{element}, true));
        }
    }
    return tryEach(choices, variable);
}

bool WitnessSearch::bisect(const Variable& variable) {
    // Copied, because the map entry is overwritten with each half; the halves share the split
    // point.
    const Interval range = m_ranges.at(&variable);
    const double middle = splitPoint(range);
    for (const Interval& half : {Interval(range.lower, middle), Interval(middle, range.upper)}) {
        const Snapshot before = save();
        m_ranges.at(&variable) = half;
        if (search()) {
            return true;
        }
        // The range and values from before this half are put back before the other half is tried.
        restore(before);
    }
    return false;
}

bool WitnessSearch::tryEach(const Choices& choices, const Variable& variable) {
    for (const auto& choice : choices) {
        const Snapshot before = save();
        // The choice is bound before searching; on failure the snapshot undoes it along with any
        // narrowing below it.
        m_bindings.set(variable, *choice);
        if (search()) {
            return true;
        }
        restore(before);
    }
    return false;
}

WitnessSearch::Snapshot WitnessSearch::save() const {
    Snapshot snapshot{{}, m_ranges};
    for (const Variable* variable : m_variables) {
        const Value* value = m_bindings.get(*variable);
        // Null slots keep the vector aligned index by index with m_variables.
        snapshot.values.emplace_back(value != nullptr ? value->clone() : nullptr);
    }
    return snapshot;
}

void WitnessSearch::restore(const Snapshot& snapshot) {
    m_ranges = snapshot.ranges;
    for (std::size_t i = 0; i < m_variables.size(); ++i) {
        // Variables that had no value are left as they are; ranges are replaced wholesale.
        if (snapshot.values[i] != nullptr) {
            m_bindings.set(*m_variables[i], *snapshot.values[i]);
        }
    }
}

void WitnessSearch::blameEverything(const Variables& blamed) const {
    for (const Variable* variable : blamed) {
        const Value* value = m_bindings.get(*variable);
        for (const auto* constraint : m_active) {
            // Each blamed value rests on every active constraint's justification; with no witness,
            // no smaller conflict is known.
            if (value != nullptr) {
                value->appendJustification(m_bindings.getJustification(*constraint));
            }
        }
    }
}

} // namespace VexoReasoningEngine_Impl
