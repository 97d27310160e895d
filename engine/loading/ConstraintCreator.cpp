/*
 * Builds a constraint from expression text. It picks the constraint's location, parses the text
 * against the symbol table for the component, creates the constraint through the factory, and
 * records it in the name service, either under its location or globally, named by the tree's
 * printed form.
 */
#include "loading/ConstraintCreator.h"

#include <stdexcept>

#include "loading/ConstraintParser.h"
#include "model/Constraint.h"
#include "model/NameService.h"
#include "values/ExpressionNode.h"
#include "values/StringUtilities.h"

namespace VexoLoaders_Impl {

const VexoSystemModel::Constraint* ConstraintCreator::createConstraint(const std::string& expressionText,
                                                                       const std::string& locationName,
                                                                       const VexoSystemModel::Component* component,
                                                                       const VexoSystemModel::Location* defaultLocation,
                                                                       const VexoLoaders::SymbolTable& symbolTable,
                                                                       const std::string& assignmentText) {
    // Every error message starts with the component's name, or with "At the top level" when there
    // is no component.
    const std::string prefix =
        component == nullptr ? "At the top level " : "In Component: " + names().getName(*component) + " ...\n";
    if (expressionText.empty()) {
        throw std::runtime_error(prefix + "Empty Constraint Expression.");
    }
    const VexoSystemModel::Location* location = defaultLocation;
    // A named location overrides defaultLocation; a name that finds no location throws instead of
    // falling back.
    if (!locationName.empty()) {
        location = names().findLocation(locationName, true, nullptr);
        if (location == nullptr) {
            throw std::runtime_error(prefix + "Unable to find container Location '" + locationName +
                                     "' for Constraint '" + expressionText + "'");
        }
    }
    const auto* tree = VexoLoaders::ConstraintParser::parse(expressionText, m_model, symbolTable, component);
    const bool assignment = VexoUtilities::isTrue(assignmentText.c_str());
    const VexoSystemModel::Constraint* constraint = getFactory().createConstraint(tree, false, location, assignment);
    // The record's name comes from the built tree rather than the input text, so it is whatever
    // toString(true) prints.
    const std::string name = tree->toString(true);
    // A null location, possible at the top level, makes the constraint global.
    if (location != nullptr) {
        names().constrainLocation(name, *location, assignment);
    } else {
        names().constrainGlobally(name, assignment);
    }
    return constraint;
}

} // namespace VexoLoaders_Impl
