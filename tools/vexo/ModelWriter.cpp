/*
 * Writes a model as ASCII, flat XML or nested XML. declarations() gathers domains, constants,
 * components, commands and variables as Declarations, each a kind, a full name and text fields.
 * asciiLine and xmlElement render these; locations, constraints and declared transitions are
 * written after them. Nested XML places each declaration inside the component its name's qualifier
 * names, using bare names. Sibling components are ordered by children() so that each comes after
 * the siblings it refers to. A runtime_error is thrown when a name belongs to no component or when
 * siblings refer to each other.
 */
#include "tools/vexo/ModelWriter.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>

#include "model/Component.h"
#include "model/Constraint.h"
#include "model/Location.h"
#include "model/NameService.h"
#include "model/SystemModel.h"
#include "model/Transition.h"
#include "model/Variable.h"
#include "tools/vexo/ExactExpressionPrinter.h"
#include "tools/vexo/WriterText.h"
#include "values/DomainType.h"
#include "values/EnumerationDomain.h"
#include "values/ExpressionNode.h"
#include "values/ExpressionTreePrintName.h"
#include "values/IntervalDomain.h"
#include "values/IntervalValue.h"
#include "values/PrintOrder.h"
#include "values/RealValue.h"
#include "values/StringUtilities.h"

namespace VexoWriters {

namespace {

const VexoSystemModel::NameService& names() { return VexoSystemModel::NameService::getInstance(); }

// Returns the first field with this name, or "" when it is absent, so callers treat absent and
// empty fields alike.
std::string field(const std::vector<std::pair<std::string, std::string>>& fields, const std::string& name) {
    for (const auto& f : fields) {
        if (f.first == name) {
            return f.second;
        }
    }
    return "";
}

// ASCII expressions are single tokens; the printed form never needs its blanks.
std::string withoutBlanks(std::string text) {
    // Only the space character is removed; other whitespace is kept.
    std::string result;
    for (const char c : text) {
        if (c != ' ') {
            result += c;
        }
    }
    return result;
}

std::string expression(const VexoSystemModel::Constraint& constraint) {
    // Uses qualified names, so an expression reads the same at any nesting depth.
    return withoutBlanks(ExactExpressionPrinter(true).text(*constraint.getExpression()));
}

std::string guardText(const VexoSystemModel::Transition& transition) {
    // No guard gives "", which the writers turn into UNGUARDED or an omitted guard attribute.
    return transition.getGuard() != nullptr ? expression(*transition.getGuard()) : "";
}

std::string resetText(const VexoSystemModel::Transition& transition) {
    std::string text;
    const ExactExpressionPrinter printer(true);
    for (const auto& reset : transition.getResets()) {
        // Each reset appends the assigned variable's name, "=" and the value's text; a transition
        // without resets gives "".
        text += names().getName(*reset.first) + "=" + withoutBlanks(printer.text(*reset.second));
    }
    return text;
}

// An absent attribute reads as empty, so empty ones are left out.
std::string optional(const std::string& name, const std::string& value) {
    return value.empty() ? "" : VexoWriters::attribute(name, value);
}

// unqualify returns the qualifier first and the bare name second; these two helpers pick one side
// each.
std::string bare(const std::string& name) { return VexoUtilities::unqualify(name).second; }
std::string qualifier(const std::string& name) { return VexoUtilities::unqualify(name).first; }

// The components whose variables, commands and named constants the expression uses.
void addOwners(const VexoExpressionTreeNodes::ExpressionNode& node, std::set<const VexoSystemModel::Component*>& out) {
    // Prints each operand with its qualified name, so the qualifier names its owning component;
    // operands whose qualifier matches no component are ignored.
    const VexoExpressionTreeNodes_Impl::ExpressionTreePrintName printer(true);
    VexoExpressionTreeNodes_Impl::walkInPrintOrder(
        node, [](const std::string&) {},
        [&](const VexoExpressionTreeNodes::ExpressionNode& operand) {
            if (const auto* owner = names().findComponent(qualifier(printer.printName(operand)), true, nullptr)) {
                out.insert(owner);
            }
        });
}

// The sibling that is the component or holds it, or null.
const VexoSystemModel::Component*
siblingHolding(const VexoSystemModel::Component* component,
               const std::vector<const VexoSystemModel::Component*>& siblings,
               const std::function<const VexoSystemModel::Component*(const VexoSystemModel::Component&)>& parent) {
    // Walks from the component up through its parents and returns the first one found among the
    // siblings; it returns null once the walk passes the top.
    for (; component != nullptr; component = parent(*component)) {
        if (std::find(siblings.begin(), siblings.end(), component) != siblings.end()) {
            return component;
        }
    }
    return nullptr;
}

} // namespace

// The declaration order is domains, constants, components, commands, variables. All writers emit
// declarations in this order.
std::vector<ModelWriter::Declaration> ModelWriter::declarations() const {
    std::vector<Declaration> all;
    addDomains(all);
    addConstants(all);
    for (const auto* component : m_model.getComponents()) {
        all.push_back({"Component", names().getName(*component), {}});
    }
    for (const auto* command : m_model.getCommands()) {
        all.push_back({"Command", names().getName(*command), {}});
    }
    addVariables(all);
    return all;
}

void ModelWriter::addDomains(std::vector<Declaration>& out) const {
    for (const auto* domain : m_model.getDomains()) {
        const std::string& name = names().getName(*domain);
        // Any domain that is not an interval is cast to EnumerationDomain, so these must be the
        // only two domain kinds.
        if (domain->getType() == VexoValue::INTERVAL) {
            const auto& interval = static_cast<const VexoValue::IntervalDomain*>(domain)->getInterval();
            out.push_back({"Domain",
                           name,
                           {{"type", "Interval"},
                            {"lowerbound", numberText(interval.lower)},
                            {"upperbound", numberText(interval.upper)}}});
        } else {
            const auto& elements = static_cast<const VexoValue::EnumerationDomain*>(domain)->getElements();
            out.push_back(
                {"Domain", name, {{"type", "Enumeration"}, {"values", VexoValue::toString(elements, false)}}});
        }
    }
}

void ModelWriter::addConstants(std::vector<Declaration>& out) const {
    // Constants come from the name service rather than the model, and only real and interval
    // constants are written; a constant of any other kind is skipped.
    for (const auto* value : names().getConstantValues()) {
        const std::string& name = names().getName(*value);
        if (const auto* real = dynamic_cast<const VexoValue::RealValue*>(value)) {
            out.push_back({"Constant", name, {{"type", "Real"}, {"value", numberText(real->getMagnitude())}}});
        } else if (const auto* interval = dynamic_cast<const VexoValue::IntervalValue*>(value)) {
            out.push_back({"Constant",
                           name,
                           {{"type", "Interval"},
                            {"lowerbound", numberText(interval->getInterval().lower)},
                            {"upperbound", numberText(interval->getInterval().upper)}}});
        }
    }
}

void ModelWriter::addVariables(std::vector<Declaration>& out) const {
    for (const auto* variable : m_model.getVariables()) {
        // Derivative variables are skipped; a variable's state flag is "true" exactly when it has
        // a derivative.
        if (variable->isDerivative()) {
            continue;
        }
        // A variable without a domain gets "", which ASCII writes as NONE and XML leaves out.
        const std::string domain = variable->getDomain() != nullptr ? names().getName(*variable->getDomain()) : "";
        out.push_back({"Variable",
                       names().getName(*variable),
                       {{"type", VexoValue::domainTypeName(variable->getType())},
                        {"state", variable->getDerivative() != nullptr ? "true" : "false"},
                        {"domain", domain}}});
    }
}

// Self transitions are made by the model itself, not declared.
std::vector<const VexoSystemModel::Transition*> ModelWriter::declaredTransitions() const {
    std::vector<const VexoSystemModel::Transition*> declared;
    for (const auto* transition : m_model.getTransitions()) {
        // Skips only the transition that is registered as its from-location's self transition.
        if (transition->getFrom().getSelfTransition() != transition) {
            declared.push_back(transition);
        }
    }
    return declared;
}

// Chooses the line by kind and, for domains and constants, by type. Components, commands and any
// other kind fall through to "kind name".
std::string ModelWriter::asciiLine(const Declaration& d) {
    const auto& f = d.fields;
    if (d.kind == "Domain" && field(f, "type") == "Interval") {
        return "Domain " + d.name + " Interval " + field(f, "lowerbound") + " " + field(f, "upperbound");
    }
    if (d.kind == "Domain") {
        return "Domain " + d.name + " Enumeration ( " + field(f, "values") + " )";
    }
    if (d.kind == "Constant" && field(f, "type") == "Interval") {
        return "Constant " + d.name + " Interval " + field(f, "lowerbound") + " " + field(f, "upperbound");
    }
    if (d.kind == "Constant") {
        return "Constant " + d.name + " Real " + field(f, "value");
    }
    if (d.kind == "Variable") {
        const std::string domain = field(f, "domain");
        return "Variable " + d.name + " " + field(f, "type") + " " + field(f, "state") + " " +
               (domain.empty() ? "NONE" : domain);
    }
    return d.kind + " " + d.name;
}

// The element name is passed separately so the nested writer can pass a bare name; empty fields
// are dropped.
std::string ModelWriter::xmlElement(const Declaration& d, const std::string& name) {
    std::string text = "<" + d.kind + attribute("name", name);
    for (const auto& f : d.fields) {
        if (!f.second.empty()) {
            text += attribute(f.first, f.second);
        }
    }
    return text + "/>";
}

void ModelWriter::writeAscii(std::ostream& out) const {
    for (const auto& declaration : declarations()) {
        out << asciiLine(declaration) << "\n";
    }
    // Locations follow the component order, with each component's locations together.
    for (const auto* component : m_model.getComponents()) {
        for (const auto* location : component->getLocations()) {
            out << "Location " << names().getName(*location) << " " << names().getName(*component) << "\n";
        }
    }
    for (const auto* component : m_model.getComponents()) {
        for (const auto* location : component->getLocations()) {
            for (const auto* constraint : m_model.getConstraints(*location)) {
                out << "Constraint " << expression(*constraint) << " " << names().getName(*location) << " "
                    << (constraint->isAssignment() ? "true" : "false") << "\n";
            }
        }
    }
    // Constraints tied to no location are written with NONE in the location column.
    for (const auto* constraint : m_model.getConstraints()) {
        out << "Constraint " << expression(*constraint) << " NONE " << (constraint->isAssignment() ? "true" : "false")
            << "\n";
    }
    for (const auto* transition : declaredTransitions()) {
        const std::string guard = guardText(*transition);
        const std::string reset = resetText(*transition);
        // A transition with neither guard nor reset gives a line such as "Transition a b 0.5
        // UNGUARDED"; a reset text, when present, is appended after one more blank.
        out << "Transition " << names().getName(transition->getFrom()) << " " << names().getName(transition->getTo())
            << " " << numberText(transition->getProbability()) << " " << (guard.empty() ? "UNGUARDED" : guard)
            << (reset.empty() ? "" : " " + reset) << "\n";
    }
}

void ModelWriter::writeFlatXml(std::ostream& out) const {
    out << "<?xml version=\"1.0\"?>\n<System type=\"Flat\">\n";
    for (const auto& declaration : declarations()) {
        out << "  " << xmlElement(declaration, declaration.name) << "\n";
    }
    for (const auto* component : m_model.getComponents()) {
        for (const auto* location : component->getLocations()) {
            out << "  <Location" << attribute("name", names().getName(*location))
                << attribute("component", names().getName(*component)) << "/>\n";
        }
    }
    for (const auto* component : m_model.getComponents()) {
        for (const auto* location : component->getLocations()) {
            for (const auto* constraint : m_model.getConstraints(*location)) {
                out << "  <Constraint" << attribute("expression", expression(*constraint))
                    << attribute("location", names().getName(*location))
                    << attribute("assignmentconstraint", constraint->isAssignment() ? "true" : "false") << "/>\n";
            }
        }
    }
    for (const auto* constraint : m_model.getConstraints()) {
        out << "  <Constraint" << attribute("expression", expression(*constraint))
            << attribute("assignmentconstraint", constraint->isAssignment() ? "true" : "false") << "/>\n";
    }
    for (const auto* transition : declaredTransitions()) {
        out << "  <Transition" << attribute("from", names().getName(transition->getFrom()))
            << attribute("to", names().getName(transition->getTo()))
            << attribute("probability", numberText(transition->getProbability()))
            << optional("guard", guardText(*transition)) << optional("reset", resetText(*transition)) << "/>\n";
    }
    out << "</System>\n";
}

// A component read with flat names has no container: the component its name starts with holds it.
const VexoSystemModel::Component* ModelWriter::parent(const VexoSystemModel::Component& component) const {
    // An explicit container wins; otherwise the holder is whatever component the name's qualifier
    // finds.
    if (component.getContainer() != nullptr) {
        return component.getContainer();
    }
    return names().findComponent(qualifier(names().getName(component)), true, nullptr);
}

// Collects the owners of every name used in this component's location constraints and in the
// guards and reset targets of transitions leaving it. It recurses into inner components, so a
// holder inherits all of its contents' references, possibly including itself.
std::set<const VexoSystemModel::Component*> ModelWriter::references(const VexoSystemModel::Component& component) const {
    std::set<const VexoSystemModel::Component*> result;
    for (const auto* location : component.getLocations()) {
        for (const auto* constraint : m_model.getConstraints(*location)) {
            addOwners(*constraint->getExpression(), result);
        }
    }
    for (const auto* transition : declaredTransitions()) {
        if (&transition->getFrom().getComponent() != &component) {
            continue;
        }
        if (transition->getGuard() != nullptr) {
            addOwners(*transition->getGuard()->getExpression(), result);
        }
        // Resets assign values, which name nothing but the variable assigned.
        for (const auto& reset : transition->getResets()) {
            // Only the reset's assigned variable is looked up here; its value expression is not
            // walked.
            if (const auto* owner = names().findComponent(qualifier(names().getName(*reset.first)), true, nullptr)) {
                result.insert(owner);
            }
        }
    }
    // Each call scans every component for inner ones, and the recursion goes as deep as the
    // nesting.
    for (const auto* inner : m_model.getComponents()) {
        if (parent(*inner) == &component) {
            const auto innerReferences = references(*inner);
            result.insert(innerReferences.begin(), innerReferences.end());
        }
    }
    return result;
}

// The components directly inside the parent (null: the top level), each after the siblings it refers to.
std::vector<const VexoSystemModel::Component*> ModelWriter::children(const VexoSystemModel::Component* holder) const {
    // Orders the direct children with a repeated scan. Each round takes the first pending
    // component whose used components, each mapped to the pending sibling that holds it, are
    // either outside the pending set or the component itself. Example: if A uses B and B uses
    // nothing, the first round takes B and the second takes A.
    std::vector<const VexoSystemModel::Component*> pending;
    for (const auto* component : m_model.getComponents()) {
        if (parent(*component) == holder) {
            pending.push_back(component);
        }
    }
    const auto parentOf = [this](const VexoSystemModel::Component& c) { return parent(c); };
    std::map<const VexoSystemModel::Component*, std::set<const VexoSystemModel::Component*>> uses;
    for (const auto* component : pending) {
        uses[component] = references(*component);
    }
    std::vector<const VexoSystemModel::Component*> ordered;
    while (!pending.empty()) {
        const auto ready = std::find_if(pending.begin(), pending.end(), [&](const VexoSystemModel::Component* c) {
            return std::all_of(uses[c].begin(), uses[c].end(), [&](const VexoSystemModel::Component* used) {
                // A used component nested inside a pending sibling counts as that sibling;
                // components already ordered or outside this level never block.
                const auto* sibling = siblingHolding(used, pending, parentOf);
                return sibling == nullptr || sibling == c;
            });
        });
        if (ready == pending.end()) {
            // No pending component is ready, so two or more of them refer to each other; the
            // message names the first one still pending.
            throw std::runtime_error("Component '" + names().getName(*pending.front()) +
                                     "' and the components it refers to refer to each other: they cannot be "
                                     "written nested");
        }
        ordered.push_back(*ready);
        pending.erase(ready);
    }
    return ordered;
}

void ModelWriter::writeNestedXml(std::ostream& out) const {
    // Nested XML wants one value text for interval constants, so their bounds are merged into
    // "[low , high]", with blanks around the comma.
    auto all = declarations();
    // Nested constants carry their value as one text.
    for (auto& d : all) {
        if (d.kind == "Constant" && field(d.fields, "type") == "Interval") {
            d.fields = {{"type", "Interval"},
                        {"value", "[" + field(d.fields, "lowerbound") + " , " + field(d.fields, "upperbound") + "]"}};
        }
    }
    out << "<?xml version=\"1.0\"?>\n<System type=\"Nested\">\n";
    for (const auto& d : all) {
        // At the top level, only declarations whose qualifier names no component are written; a
        // qualified name that finds no component throws. Components are skipped here and written
        // through children().
        if (d.kind != "Component" && names().findComponent(qualifier(d.name), true, nullptr) == nullptr) {
            if (!qualifier(d.name).empty()) {
                throw std::runtime_error("'" + d.name + "' belongs to no component and cannot be written nested");
            }
            out << "  " << xmlElement(d, d.name) << "\n";
        }
    }
    for (const auto* component : children(nullptr)) {
        writeNestedComponent(out, *component, all, "  ");
    }
    // Constraints tied to no location come after every component.
    for (const auto* constraint : m_model.getConstraints()) {
        out << "  <Constraint" << attribute("expression", expression(*constraint))
            << attribute("assignmentconstraint", constraint->isAssignment() ? "true" : "false") << "/>\n";
    }
    out << "</System>\n";
}

void ModelWriter::writeNestedComponent(std::ostream& out, const VexoSystemModel::Component& component,
                                       const std::vector<Declaration>& all, const std::string& indent) const {
    const std::string& name = names().getName(component);
    // A component with a qualified name but no parent cannot be placed in the tree.
    if (parent(component) == nullptr && !qualifier(name).empty()) {
        throw std::runtime_error("'" + name + "' belongs to no component and cannot be written nested");
    }
    // Written with its bare name, since the enclosing elements supply the qualifier.
    out << indent << "<Component" << attribute("name", bare(name)) << ">\n";
    for (const auto& d : all) {
        // Declarations go inside the component when their qualifier equals its full name; they are
        // written with bare names.
        if (d.kind != "Component" && qualifier(d.name) == name) {
            out << indent << "  " << xmlElement(d, bare(d.name)) << "\n";
        }
    }
    // The contents come in this order: declarations, inner components in dependency order,
    // locations, then the transitions leaving this component.
    for (const auto* inner : children(&component)) {
        writeNestedComponent(out, *inner, all, indent + "  ");
    }
    for (const auto* location : component.getLocations()) {
        writeNestedLocation(out, *location, indent + "  ");
    }
    for (const auto* transition : declaredTransitions()) {
        // Only transitions that start in one of this component's locations are written here; both
        // endpoints use bare names.
        if (&transition->getFrom().getComponent() == &component) {
            out << indent << "  <Transition" << attribute("from", bare(names().getName(transition->getFrom())))
                << attribute("to", bare(names().getName(transition->getTo())))
                << attribute("probability", numberText(transition->getProbability()))
                << optional("guard", guardText(*transition)) << optional("reset", resetText(*transition)) << "/>\n";
        }
    }
    out << indent << "</Component>\n";
}

void ModelWriter::writeNestedLocation(std::ostream& out, const VexoSystemModel::Location& location,
                                      const std::string& indent) const {
    // Each location element holds the constraints tied to it, written with qualified, blank-free
    // expressions.
    out << indent << "<Location" << attribute("name", bare(names().getName(location))) << ">\n";
    for (const auto* constraint : m_model.getConstraints(location)) {
        out << indent << "  <Constraint" << attribute("expression", expression(*constraint))
            << attribute("assignmentconstraint", constraint->isAssignment() ? "true" : "false") << "/>\n";
    }
    out << indent << "</Location>\n";
}

} // namespace VexoWriters
