/*
 * Runs the generated constraint grammar over one text using the shared parser state. It loads the
 * input, symbol table and component name, runs the parse, and then resets that state. It either
 * returns the tree or frees every node built and throws.
 */
#include "loading/ConstraintParser.h"

#include <stdexcept>

#include "ConstraintGrammar.hpp"
#include "loading/ConstraintParserState.h"
#include "model/NameService.h"
#include "values/ExpressionNode.h"

namespace VexoLoaders {

using namespace VexoLoaders_Impl;

VexoExpressionTreeNodes::ExpressionNode* ConstraintParser::parse(const std::string& text,
                                                                 const VexoSystemModel::SystemModel&,
                                                                 const SymbolTable& table,
                                                                 const VexoSystemModel::Component* component) {
    setInputString(text);
    setSymbolTable(&table);
    setComponentName(component != nullptr ? VexoSystemModel::NameService::getInstance().getName(*component) : "");
    const bool accepted = vexoConstraintparse() == 0;
    const std::string message = getParseErrorMessage();
    // A parse that reports success but leaves an error message still counts as failed, and its
    // tree is dropped.
    VexoExpressionTreeNodes::ExpressionNode* root = accepted && message.empty() ? getParseTreeRoot() : nullptr;
    // State is reset on both paths, and before any throw, so the next parse starts clean; the root
    // is read before clearParseTreeRoot.
    releaseInputString();
    setParseErrorMessage("");
    setComponentName("");
    clearParseTreeRoot();
    if (root == nullptr) {
        deallocate();
        throw std::runtime_error(message.empty() ? "Unspecified parse failure" : message);
    }
    return root;
}

} // namespace VexoLoaders
