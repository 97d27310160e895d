/*
 * Converts an engine value into a self-contained typed value by dispatching on its type to one
 * converter per kind. Each converter starts from the unknown default and fills in a kind and data
 * only when the engine value says something. The enumeration converter also turns element objects
 * into names through the name service.
 */
#include "api/VariableValue.h"

#include "model/NameService.h"
#include "values/BooleanValue.h"
#include "values/EnumerationValue.h"
#include "values/IntervalValue.h"
#include "values/RealValue.h"

namespace VexoAPI {

VariableValue VariableValue::of(const VexoValue::Value* value) {
    if (value == nullptr) {
        return VariableValue();
    }
    // A type not handled in the switch falls through to unknown.
    switch (value->getType()) {
    case VexoValue::REAL:
        return ofReal(*value);
    case VexoValue::INTERVAL:
        return ofInterval(*value);
    case VexoValue::BOOLEAN:
        return ofBoolean(*value);
    case VexoValue::ENUMERATION:
        return ofElements(*value);
    }
    return VariableValue();
}

VariableValue VariableValue::ofReal(const VexoValue::Value& value) {
    const auto& real = static_cast<const VexoValue::RealValue&>(value);
    VariableValue typed;
    if (real.isKnown()) {
        typed.m_kind = Kind::REAL;
        // A known real becomes a degenerate interval: a magnitude of 2.5 gives low 2.5 and high
        // 2.5.
        typed.m_low = typed.m_high = real.getMagnitude();
    }
    return typed;
}

VariableValue VariableValue::ofInterval(const VexoValue::Value& value) {
    const auto& interval = static_cast<const VexoValue::IntervalValue&>(value).getInterval();
    VariableValue typed;
    // A maximal interval bounds nothing, so it stays unknown with both bounds at 0.
    if (!interval.isMaximal()) {
        typed.m_kind = Kind::INTERVAL;
        typed.m_low = interval.lower;
        typed.m_high = interval.upper;
    }
    return typed;
}

VariableValue VariableValue::ofBoolean(const VexoValue::Value& value) {
    const auto& truth = static_cast<const VexoValue::BooleanValue&>(value).getBooleanValue();
    VariableValue typed;
    if (!truth.isUnknown()) {
        typed.m_kind = Kind::BOOLEAN;
        typed.m_boolean = truth.isTrue();
    }
    return typed;
}

// The elements in the domain's order.
VariableValue VariableValue::ofElements(const VexoValue::Value& value) {
    const auto& enumeration = static_cast<const VexoValue::EnumerationValue&>(value);
    const std::size_t count = enumeration.getDomain().getElementCount();
    VariableValue typed;
    for (std::size_t i = 0; i < count; ++i) {
        // Null slots are skipped. Names are collected in the domain's order.
        if (enumeration.getElements()[i] != nullptr) {
            typed.m_elements.push_back(
                VexoSystemModel::NameService::getInstance().getName(*enumeration.getElements()[i]));
        }
    }
    // A set holding every element rules nothing out, so it is emptied: a three-element domain with
    // all three present becomes unknown. A one-element domain keeps its single element.
    if (count > 1 && typed.m_elements.size() == count) {
        typed.m_elements.clear();
    }
    typed.m_kind = typed.m_elements.empty() ? Kind::UNKNOWN : Kind::ELEMENTS;
    return typed;
}

// A value of the elements kind must have names and any other kind none. The bounds must be
// ordered, which the default of 0 and 0 meets.
bool VariableValue::invariant() const { return (m_kind == Kind::ELEMENTS) != m_elements.empty() && m_low <= m_high; }

} // namespace VexoAPI
