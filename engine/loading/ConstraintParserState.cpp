/*
 * Holds the constraint parser's process-wide state in file-level globals: the expression and scan
 * position, symbol table, component name, first error, tree root, nodes built, and identifier
 * texts. setInputString starts the scanner on a stored copy of the text, and releaseInputString
 * stops it. The synonym map outlives single parses and is cleared only by initializeParsing.
 */
#include "loading/ConstraintParserState.h"

#include <deque>

#include "values/ExpressionNode.h"

namespace VexoLoaders_Impl {

SynonymMap g_synonymMap;

namespace {

std::string g_expression;
int g_characterPosition = 0;
const VexoLoaders::SymbolTable* g_symbolTable = nullptr;
std::string g_componentName;
std::string g_errorMessage;
VexoExpressionTreeNodes::ExpressionNode* g_root = nullptr;
NodeList g_builtNodes;
// A deque leaves existing elements in place when more are pushed at the back, so pointers from
// storeIdentifier stay valid until it is cleared.
std::deque<std::string> g_identifiers;

} // namespace

void initializeParsing() { g_synonymMap.clear(); }

void setInputString(const std::string& text) {
    g_expression = text;
    g_characterPosition = 0;
    g_identifiers.clear();
    // The scanner gets the stored copy, not the caller's string, and that copy lives until
    // releaseInputString.
    beginScanning(g_expression);
}

void releaseInputString() {
    endScanning();
    g_expression.clear();
    g_identifiers.clear();
}

const std::string& getExpression() { return g_expression; }

int getCharacterPosition() { return g_characterPosition; }

void incrementCharacterPosition(int count) { g_characterPosition += count; }

void setSymbolTable(const VexoLoaders::SymbolTable* table) { g_symbolTable = table; }

const VexoLoaders::SymbolTable* getParseSymbolTable() { return g_symbolTable; }

void setComponentName(const std::string& name) { g_componentName = name; }

const std::string& getComponentName() { return g_componentName; }

void setParseErrorMessage(const std::string& message) { g_errorMessage = message; }

const std::string& getParseErrorMessage() { return g_errorMessage; }

void reportParseError(const std::string& detail) {
    if (g_errorMessage.empty()) {
        // Later errors are dropped; expression x+ with detail d gives: In expression 'x+': d.
        g_errorMessage = "In expression '" + g_expression + "': " + detail;
    }
}

std::string badIdentifierMessage(const std::string& text) {
    return "At position " + std::to_string(g_characterPosition) + ": ill-formed identifier '" + text + "'";
}

void setParseTreeRoot(VexoExpressionTreeNodes::ExpressionNode* root) { g_root = root; }

VexoExpressionTreeNodes::ExpressionNode* getParseTreeRoot() { return g_root; }

void clearParseTreeRoot() { g_root = nullptr; }

NodeList& getBuiltNodes() { return g_builtNodes; }

void deallocate() {
    // A parent owns its children, so deleting the parentless nodes frees every node once.
    NodeList roots;
    // Roots are gathered before any delete, because deleting a root frees its children, whose
    // parent pointers could then no longer be read.
    for (auto* node : g_builtNodes) {
        if (node->getParent() == nullptr) {
            roots.push_back(node);
        }
    }
    g_builtNodes.clear();
    for (auto* root : roots) {
        delete root;
    }
}

const std::string* storeIdentifier(const char* text) {
    g_identifiers.emplace_back(text);
    return &g_identifiers.back();
}

} // namespace VexoLoaders_Impl
