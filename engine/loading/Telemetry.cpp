/*
 * Implements the store of one time's reports. Each report call files a value under its variable's
 * address, freeing any older value. Equality compares value objects by identity, not by content.
 */
#include "loading/Telemetry.h"

#include <iostream>

#include "model/Variable.h"
#include "values/Value.h"

namespace VexoScenarioManager {

Telemetry::Telemetry() = default;

Telemetry::~Telemetry() = default;

namespace {

// Walks both maps in step, which works because std::map keeps its keys in address order; {x: p}
// and {x: q} differ unless p and q are the same object, even if they hold equal values.
bool sameObjects(const Telemetry::ValueMap& a, const Telemetry::ValueMap& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (i->first != j->first || i->second.get() != j->second.get()) {
            return false;
        }
    }
    return true;
}

} // namespace

void Telemetry::reportInputVariableValue(const VexoSystemModel::Variable& variable, const VexoValue::Value* value) {
    // operator[] adds an empty slot for a new variable and reset frees the old value; a null value
    // leaves an empty slot, which makes invariant() false.
    m_inputValues[&variable].reset(value);
}

void Telemetry::reportOutputVariableValue(const VexoSystemModel::Variable& variable, const VexoValue::Value* value) {
    m_outputValues[&variable].reset(value);
}

void Telemetry::reportStateVariableValue(const VexoSystemModel::Variable& variable, const VexoValue::Value* value) {
    m_stateValues[&variable].reset(value);
}

void Telemetry::print() const {
    for (const auto& entry : m_inputValues) {
        std::cout << *entry.first << " = " << *entry.second << "\n";
    }
}

bool Telemetry::operator==(const Telemetry& other) const {
    return m_commands == other.m_commands && sameObjects(m_inputValues, other.m_inputValues) &&
           sameObjects(m_outputValues, other.m_outputValues);
}

bool Telemetry::invariant() const {
    for (const ValueMap* map : {&m_stateValues, &m_inputValues, &m_outputValues}) {
        for (const auto& entry : *map) {
            if (entry.first == nullptr || !entry.second) {
                return false;
            }
        }
    }
    // reportCommand takes a reference, so a null can reach the set only through other code.
    return m_commands.count(nullptr) == 0;
}

} // namespace VexoScenarioManager
