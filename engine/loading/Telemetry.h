#pragma once

#include <map>
#include <memory>
#include <set>

namespace VexoSystemModel {
class Command;
class Variable;
} // namespace VexoSystemModel

namespace VexoValue {
class Value;
}

namespace VexoScenarioManager {

// Everything reported for one time: commands, and values of state, input and
// output variables. The telemetry owns its values.
class Telemetry {
public:
    using CommandSet = std::set<const VexoSystemModel::Command*>;
    using ValueMap = std::map<const VexoSystemModel::Variable*, std::unique_ptr<const VexoValue::Value>>;

    Telemetry();
    ~Telemetry();
    Telemetry(const Telemetry&) = delete;
    Telemetry& operator=(const Telemetry&) = delete;

    void reportCommand(const VexoSystemModel::Command& command) { m_commands.insert(&command); }
    // Each takes ownership of the value and replaces any value the variable had.
    void reportInputVariableValue(const VexoSystemModel::Variable& variable, const VexoValue::Value* value);
    void reportOutputVariableValue(const VexoSystemModel::Variable& variable, const VexoValue::Value* value);
    void reportStateVariableValue(const VexoSystemModel::Variable& variable, const VexoValue::Value* value);

    const CommandSet& getCommands() const { return m_commands; }
    const ValueMap& getInputValues() const { return m_inputValues; }
    const ValueMap& getOutputValues() const { return m_outputValues; }
    const ValueMap& getStateValues() const { return m_stateValues; }

    // Writes every input value as "variable = value" to standard output.
    void print() const;

    // Same commands, and the same input and output value objects; state values are not compared.
    bool operator==(const Telemetry& other) const;
    bool invariant() const;

private:
    CommandSet m_commands;
    ValueMap m_stateValues;
    ValueMap m_inputValues;
    ValueMap m_outputValues;
};

} // namespace VexoScenarioManager
