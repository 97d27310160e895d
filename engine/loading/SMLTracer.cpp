/*
 * Writes readable text dumps of a system model and of maps from variables or commands to values,
 * naming every entity through the shared name service. The static helpers print one "name = value"
 * line per entry through printLine and need no model. print walks the model in a fixed order:
 * commands, components, constants, persistent constraints, domains, constraints by location,
 * transitions, then variables with their current values from the bindings passed in. Nothing is
 * kept between calls; the only state is the model reference the tracer was built with.
 */
#include "loading/SMLTracer.h"

#include "model/Bindings.h"
#include "model/Component.h"
#include "model/Constraint.h"
#include "model/Location.h"
#include "model/NameService.h"
#include "model/SystemModel.h"
#include "model/Transition.h"
#include "model/Variable.h"
#include "values/DomainType.h"
#include "values/EnumerationDomain.h"
#include "values/ExpressionNode.h"
#include "values/IntervalDomain.h"
#include "values/StringUtilities.h"
#include "values/Value.h"

namespace VexoLoaders {

namespace {

// All names in this file come from this singleton; getName's not-found text is what
// printTransitions compares against.
const VexoSystemModel::NameService& names() { return VexoSystemModel::NameService::getInstance(); }

// One template serves both variables and commands; a null value still prints the name and " = ",
// so the line reads "x = " with nothing after it.
template <class Entity>
void printLine(std::ostream& out, const Entity& entity, const VexoValue::Value* value) {
    out << names().getName(entity) << " = ";
    if (value != nullptr) {
        out << *value;
    }
    out << "\n";
}

} // namespace

// The map is ordered by pointer, so lines come out in address order, not in name order.
void SMLTracer::printVariableValues(const VariableValues& values, std::ostream& out) {
    for (const auto& entry : values) {
        printLine(out, *entry.first, entry.second);
    }
}

void SMLTracer::printCommands(const CommandValues& commands, std::ostream& out) {
    for (const auto& entry : commands) {
        printLine(out, *entry.first, entry.second);
    }
}

// Lines follow the caller's vector order; a variable for which bindings.get gives null prints with
// an empty value.
void SMLTracer::printVariableValues(const std::vector<const VexoSystemModel::Variable*>& variables, std::ostream& out,
                                    const VexoSystemModel::Bindings& bindings) {
    for (const auto* variable : variables) {
        printLine(out, *variable, bindings.get(*variable));
    }
}

// Both domain printers begin with a space and end without a newline, because print writes the
// domain name before them and the line end after.
void SMLTracer::printDomain(std::ostream& out, const VexoValue::IntervalDomain& domain) {
    out << " Interval " << VexoUtilities::intervalPrintName(domain.getInterval());
}

void SMLTracer::printDomain(std::ostream& out, const VexoValue::EnumerationDomain& domain) {
    out << " " << VexoValue::toString(domain.getElements(), true);
}

void SMLTracer::print(std::ostream& out, const VexoSystemModel::Bindings& bindings) const {
    out << "Commands...\n";
    for (const auto* command : m_model.getCommands()) {
        out << names().getName(*command) << "\n";
    }
    out << "Components...\n";
    for (const auto* component : m_model.getComponents()) {
        out << names().getName(*component) << "\n";
    }
    out << "Constants...\n";
    for (const auto* value : names().getConstantValues()) {
        out << names().getName(*value) << " Value = " << *value << "\n";
    }
    out << "PersistentConstraints... \n";
    for (const auto* constraint : m_model.getConstraints()) {
        // Each constraint is followed by "true" or "false" according to isAssignment.
        out << constraint->getExpression()->toString(true) << (constraint->isAssignment() ? " true" : " false") << "\n";
    }
    out << "Domains...\n";
    for (const auto* domain : m_model.getDomains()) {
        out << names().getName(*domain);
        // The dynamic type picks the printer; a domain of neither kind prints " Unknown" after its
        // name.
        if (const auto* interval = dynamic_cast<const VexoValue::IntervalDomain*>(domain)) {
            printDomain(out, *interval);
        } else if (const auto* enumeration = dynamic_cast<const VexoValue::EnumerationDomain*>(domain)) {
            printDomain(out, *enumeration);
        } else {
            out << " Unknown";
        }
        out << "\n";
    }
    printConstraintsByLocation(out);
    printTransitions(out);
    out << "Variables...\n";
    for (const auto* variable : m_model.getVariables()) {
        out << names().getName(*variable) << " " << VexoValue::domainTypeName(variable->getType()) << " ";
        // An unbound variable still gets its line, ending with the space written after the type
        // name.
        if (const auto* value = bindings.get(*variable)) {
            out << *value;
        }
        out << "\n";
    }
}

// Locations are grouped by component in the model's component order; a location with no
// constraints prints only its name and the heading line.
void SMLTracer::printConstraintsByLocation(std::ostream& out) const {
    out << "Locations...\n";
    for (const auto* component : m_model.getComponents()) {
        for (const auto* location : component->getLocations()) {
            out << names().getName(*location) << "\n"
                << "Constraints for above Location...\n";
            for (const auto* constraint : m_model.getConstraints(*location)) {
                out << constraint->getExpression()->toString(true) << "\n";
            }
        }
    }
}

void SMLTracer::printTransitions(std::ostream& out) const {
    out << "Transitions...\n";
    // A transition whose endpoint has no name prints a placeholder sentence instead of the
    // not-found text.
    const std::string& notFound = VexoSystemModel::NameService::NOT_FOUND_STRING;
    for (const auto* transition : m_model.getTransitions()) {
        const std::string& from = names().getName(transition->getFrom());
        const std::string& to = names().getName(transition->getTo());
        out << "From: " << (from == notFound ? " Unable to find from location " : from)
            << " To: " << (to == notFound ? " Unable to find to location " : to);
        // A null guard prints " Unguarded"; otherwise the guard expression's text follows the
        // endpoints.
        if (transition->getGuard() == nullptr) {
            out << " Unguarded";
        } else {
            out << " " << transition->getGuard()->getExpression()->toString(true);
        }
        out << "\n";
    }
}

} // namespace VexoLoaders
