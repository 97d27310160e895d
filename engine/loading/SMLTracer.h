/*
 * Declares a tracer that writes a system model, and maps of variable or command values, as text to
 * an output stream. The static members need no model: they print value maps, a variable list
 * against bindings, or one domain's description. An instance holds only a reference to the model
 * it was built with, so that model must outlive it, and print with its two private helpers reads
 * everything through that reference.
 */
#pragma once

#include <map>
#include <ostream>
#include <vector>

namespace VexoSystemModel {
class Bindings;
class Command;
class SystemModel;
class Variable;
} // namespace VexoSystemModel

namespace VexoValue {
class EnumerationDomain;
class IntervalDomain;
class Value;
} // namespace VexoValue

namespace VexoLoaders {

// Tracing aid: prints models, variable values and commands by name.
class SMLTracer {
public:
    using VariableValues = std::map<const VexoSystemModel::Variable*, const VexoValue::Value*>;
    using CommandValues = std::map<const VexoSystemModel::Command*, const VexoValue::Value*>;

    // The model is bound by reference, not copied.
    explicit SMLTracer(const VexoSystemModel::SystemModel& model) : m_model(model) {}

    static void printVariableValues(const VariableValues& values, std::ostream& out);
    static void printCommands(const CommandValues& commands, std::ostream& out);
    static void printVariableValues(const std::vector<const VexoSystemModel::Variable*>& variables, std::ostream& out,
                                    const VexoSystemModel::Bindings& bindings);
    static void printDomain(std::ostream& out, const VexoValue::IntervalDomain& domain);
    static void printDomain(std::ostream& out, const VexoValue::EnumerationDomain& domain);
    // Debugging dump of the whole model.
    void print(std::ostream& out, const VexoSystemModel::Bindings& bindings) const;

private:
    void printTransitions(std::ostream& out) const;
    void printConstraintsByLocation(std::ostream& out) const;

    const VexoSystemModel::SystemModel& m_model;
};

} // namespace VexoLoaders
