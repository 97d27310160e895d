/*
 * Declares the callback interface a document parser drives. It covers the start and end of the
 * document and of each element (with the element's attributes), text and whitespace, processing
 * instructions, a position locator, and a reset. AttributeList and Locator are only
 * forward-declared.
 */
#pragma once

#include <string>

namespace VexoReaders_Impl {

class AttributeList;
class Locator;

// Receives the events of one document from the parser.
class DocumentHandler {
public:
    virtual ~DocumentHandler() = default;
    virtual void characters(const std::string& text) = 0;
    virtual void endDocument() = 0;
    virtual void endElement(const std::string& name) = 0;
    virtual void ignorableWhitespace(const std::string& text) = 0;
    virtual void processingInstruction(const std::string& target, const std::string& data) = 0;
    virtual void resetDocument() = 0;
    virtual void setDocumentLocator(const Locator* locator) = 0;
    virtual void startDocument() = 0;
    virtual void startElement(const std::string& name, AttributeList& attributes) = 0;
};

} // namespace VexoReaders_Impl
