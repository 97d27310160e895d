/*
 * Turns the elements of an XML model document into SystemModelLoader calls. startElement looks
 * each element up in a table giving its allowed attributes and its handler, checks the attributes
 * and calls the handler through a member pointer. The System element must come first: it fixes
 * whether the model is flat or nested and creates the loader, every other start element is refused
 * without it, and its end element drops the loader again. End elements of Component and Location
 * close them in the loader.
 */
#include "loading/VXMHandlerBase.h"

#include <map>
#include <sstream>
#include <vector>

#include "loading/AttributeList.h"
#include "values/Interval.h"
#include "values/StringUtilities.h"

namespace VexoReaders_Impl {

namespace {

// Pairs an element's handler with the attribute names it may carry.
struct ModelElement {
    void (VXMHandlerBase::*start)(const AttributeList&);
    std::vector<std::string> attributes;
};

// Enumeration values are split at any white space, as the ASCII reader splits its tokens.
std::string singleBlanks(const std::string& values) {
    std::istringstream words(values);
    std::string joined;
    for (std::string word; words >> word;) {
        joined += (joined.empty() ? "" : " ") + word;
    }
    return joined;
}

} // namespace

VXMHandlerBase::VXMHandlerBase(VexoSystemModel::SystemModel& model)
    : XMLHandlerBase("In VXM Parser - "), m_model(model) {}

void VXMHandlerBase::startElement(const std::string& name, AttributeList& attributes) {
    // Built once on first use and shared by every handler object; the handlers are member
    // pointers, called on this below.
    static const std::map<std::string, ModelElement> elements = {
        {"System", {&VXMHandlerBase::startSystem, {"type"}}},
        {"Domain", {&VXMHandlerBase::startDomain, {"name", "type", "values", "lowerbound", "upperbound"}}},
        {"Constant", {&VXMHandlerBase::startConstant, {"name", "type", "value", "lowerbound", "upperbound"}}},
        {"Command", {&VXMHandlerBase::startCommand, {"name"}}},
        {"Component", {&VXMHandlerBase::startComponent, {"name"}}},
        {"Variable", {&VXMHandlerBase::startVariable, {"name", "type", "state", "domain"}}},
        {"Location", {&VXMHandlerBase::startLocation, {"name", "component"}}},
        {"Constraint",
         {&VXMHandlerBase::startConstraint,
          {"expression", "location", "assignmentconstraint", "leftcomponentname", "leftvariablename",
           "rightcomponentname", "rightvariablename"}}},
        {"Transition", {&VXMHandlerBase::startTransition, {"from", "to", "probability", "guard", "reset"}}},
    };
    const auto found = elements.find(name);
    if (found == elements.end()) {
        fail("Unknown Start Element: " + name);
    }
    // System itself creates the loader, so it is the one element that may start without one.
    if (name != "System") {
        loader(name);
    }
    checkAttributes(name, attributes, found->second.attributes);
    (this->*found->second.start)(attributes);
}

void VXMHandlerBase::endElement(const std::string& name) {
    // Closing elements met before any System, or after it ended, are ignored.
    if (!m_loader) {
        return;
    }
    if (name == "Component") {
        m_loader->endComponent();
    } else if (name == "Location") {
        m_loader->endLocation();
    } else if (name == "System") {
        // After System ends, later model elements find no loader and are refused; m_systemSeen
        // stays set, so a second System is refused too.
        m_loader.reset();
    }
}

// Model elements outside the System element would have no loader: they are refused.
VexoLoaders::SystemModelLoader& VXMHandlerBase::loader(const std::string& element) {
    if (!m_loader) {
        fail(element + " element outside the System element");
    }
    return *m_loader;
}

void VXMHandlerBase::startSystem(const AttributeList& attributes) {
    // A second System element would silently replace the first one's loader.
    if (m_systemSeen) {
        fail("Only one System element is allowed");
    }
    const std::string type = attributes.getValue("type");
    // The type must match Flat or Nested exactly; case is not folded.
    if (type != "Flat" && type != "Nested") {
        fail("System has unknown type: " + type);
    }
    m_systemSeen = true;
    m_nested = type == "Nested";
    // Setting m_nested here changes how Constant, Location and Constraint elements read their
    // attributes.
    m_loader = std::make_unique<VexoLoaders::SystemModelLoader>(m_model, !m_nested);
}

void VXMHandlerBase::startDomain(const AttributeList& attributes) {
    const std::string name = required(attributes, "name", "Domain is missing 'name' attribute");
    const std::string type = required(attributes, "type", "Domain is missing 'type' attribute");
    // Enumeration and Interval are the only domain types, and each requires its own attributes.
    if (type == "Enumeration") {
        const std::string values = required(attributes, "values", "EnumerationDomain is missing 'values' attribute");
        m_loader->createEnumerationDomain(name, singleBlanks(values));
    } else if (type == "Interval") {
        const std::string lower =
            required(attributes, "lowerbound", "IntervalDomain is missing 'lowerbound' attribute");
        const std::string upper =
            required(attributes, "upperbound", "IntervalDomain is missing 'upperbound' attribute");
        const double low = number(lower, "IntervalDomain has invalid double for lower bound.");
        const double high = number(upper, "IntervalDomain has invalid double for upper bound.");
        m_loader->createIntervalDomain(name, VexoUtilities::Interval(low, high));
    } else {
        fail("Unknown Domain Type: " + type);
    }
}

void VXMHandlerBase::startConstant(const AttributeList& attributes) {
    const std::string name = required(attributes, "name", "Constant is missing 'name' attribute");
    const std::string type = required(attributes, "type", "Constant is missing 'type' attribute");
    if (type != "Interval" && type != "Real") {
        fail("Unknown Constant Type: " + type);
    }
    // A flat model gives constants as separate bound or value attributes; a nested model gives the
    // value text, passed on unchecked.
    if (!m_nested) {
        return startFlatConstant(name, type, attributes);
    }
    m_loader->createConstant(name, type, required(attributes, "value", "Constant is missing 'value' attribute"));
}

void VXMHandlerBase::startFlatConstant(const std::string& name, const std::string& type,
                                       const AttributeList& attributes) {
    // The bounds are rebuilt into one bracketed text, lower first, with " , " between them.
    if (type == "Interval") {
        const std::string lower =
            required(attributes, "lowerbound", "IntervalConstant is missing 'lowerbound' attribute");
        const std::string upper =
            required(attributes, "upperbound", "IntervalConstant is missing 'upperbound' attribute");
        const double low = number(lower, "IntervalConstant has invalid double for lower bound.");
        const double high = number(upper, "IntervalConstant has invalid double for upper bound.");
        // Every digit that tells the bound apart from its neighbours is kept.
        m_loader->createConstant(name, "Interval",
                                 "[" + VexoUtilities::exactRealText(low) + " , " + VexoUtilities::exactRealText(high) +
                                     "]");
        return;
    }
    const std::string value = required(attributes, "value", "Constant is missing 'value' attribute");
    // The parsed number is only a check; the loader gets the text as written.
    number(value, "RealConstant has invalid double for value.");
    m_loader->createConstant(name, "Real", value);
}

void VXMHandlerBase::startCommand(const AttributeList& attributes) {
    m_loader->createCommand(required(attributes, "name", "Command is missing 'name' attribute"));
}

void VXMHandlerBase::startComponent(const AttributeList& attributes) {
    const std::string name = required(attributes, "name", "Component is missing 'name' attribute");
    // The component open in the loader is passed as parent, so Component elements inside others
    // nest in them.
    m_loader->createComponent(name, m_loader->getCurrentComponent());
}

void VXMHandlerBase::startVariable(const AttributeList& attributes) {
    const std::string name = required(attributes, "name", "Variable is missing 'name' attribute");
    const std::string type = required(attributes, "type", "Variable is missing 'type' attribute");
    const std::string state = attributes.getValue("state");
    bool isState = false;
    // An empty state attribute means not a state; a given one must be a true or false word.
    if (!state.empty()) {
        isState = isTrueWord(state);
        if (!isState && !isFalseWord(state)) {
            fail("Variable attribute 'state' neither true nor false");
        }
    }
    // An empty domain is passed on as is.
    m_loader->createVariable(name, type, isState, attributes.getValue("domain"));
}

void VXMHandlerBase::startLocation(const AttributeList& attributes) {
    const std::string component = attributes.getValue("component");
    // Only a flat model needs the component attribute; a nested one passes whatever it holds,
    // possibly empty.
    if (!m_nested && component.empty()) {
        fail("Location is missing 'component' attribute");
    }
    m_loader->createLocation(required(attributes, "name", "Location is missing 'name' attribute"), component);
}

void VXMHandlerBase::startConstraint(const AttributeList& attributes) {
    const std::string expression = attributes.getValue("expression");
    // A Constraint with no expression is read as a connection between two component variables.
    if (expression.empty()) {
        return startConnection(attributes);
    }
    // Nested constraints hold in the enclosing Location element, whatever "location" says.
    const std::string location = m_nested ? "" : attributes.getValue("location");
    // The assignmentconstraint text is passed on for the loader to read.
    m_loader->createConstraint(expression, location, attributes.getValue("assignmentconstraint"));
}

void VXMHandlerBase::startConnection(const AttributeList& attributes) {
    const std::string leftComponent =
        required(attributes, "leftcomponentname", "Connection Constraint has no left component attribute");
    const std::string leftVariable =
        required(attributes, "leftvariablename", "Connection Constraint has no left variable attribute");
    const std::string rightComponent =
        required(attributes, "rightcomponentname", "Connection Constraint has no right component attribute");
    const std::string rightVariable =
        required(attributes, "rightvariablename", "Connection Constraint has no right variable attribute");
    // The left and right pairs are passed variable first, then component.
    m_loader->createConnection(leftVariable, leftComponent, rightVariable, rightComponent, false);
}

void VXMHandlerBase::startTransition(const AttributeList& attributes) {
    const std::string from = required(attributes, "from", "Transition is missing 'from' attribute");
    const std::string to = required(attributes, "to", "Transition is missing 'to' attribute");
    const std::string text = attributes.getValue("probability");
    // A missing probability means 1.0; given values must lie in [0, 1], both ends included.
    const double probability = text.empty() ? 1.0 : number(text, "Transition probability cannot be parsed");
    if (probability < 0.0 || probability > 1.0) {
        fail("Transition probability is outside [0.0, 1.0]");
    }
    // Guard and reset are optional and passed on as text.
    m_loader->createTransition(from, to, probability, attributes.getValue("guard"), attributes.getValue("reset"));
}

} // namespace VexoReaders_Impl
