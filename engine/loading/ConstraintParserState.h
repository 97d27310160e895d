#pragma once

#include <map>
#include <string>
#include <vector>

#include "values/EnumerationDomainElement.h"

namespace VexoExpressionTreeNodes {
class ExpressionNode;
}

namespace VexoLoaders {
class SymbolTable;
}

// Process-wide state of the constraint parser: one parse runs at a time.
namespace VexoLoaders_Impl {

using NodeList = std::vector<VexoExpressionTreeNodes::ExpressionNode*>;
using SynonymMap = std::map<const VexoValue::EnumerationDomainElement*, VexoValue::ElementSet, VexoValue::ElementOrder>;

// For an element, every element sharing its bare name; lives for one model load.
extern SynonymMap g_synonymMap;

void initializeParsing();

void setInputString(const std::string& text);
void releaseInputString();
const std::string& getExpression();

int getCharacterPosition();
void incrementCharacterPosition(int count);

void setSymbolTable(const VexoLoaders::SymbolTable* table);
const VexoLoaders::SymbolTable* getParseSymbolTable();

void setComponentName(const std::string& name);
const std::string& getComponentName();

void setParseErrorMessage(const std::string& message);
const std::string& getParseErrorMessage();
// Keeps only the first error of a parse, prefixed with the expression text.
void reportParseError(const std::string& detail);
std::string badIdentifierMessage(const std::string& text);

void setParseTreeRoot(VexoExpressionTreeNodes::ExpressionNode* root);
VexoExpressionTreeNodes::ExpressionNode* getParseTreeRoot();
void clearParseTreeRoot();

NodeList& getBuiltNodes();
// Destroys every node built by the failed parse, each exactly once.
void deallocate();

// Identifier texts stay valid until the input is released.
const std::string* storeIdentifier(const char* text);

// Scanner buffer management, defined with the scanner.
void beginScanning(const std::string& text);
void endScanning();

} // namespace VexoLoaders_Impl
