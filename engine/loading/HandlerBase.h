/*
 * Declares a handler that joins the document and error interfaces with empty bodies, so a subclass
 * overrides only the events it needs. It adds hooks for entity resolution and for notation and
 * unparsed entity declarations. Errors and warnings are ignored, while fatal errors throw.
 */
#pragma once

#include <istream>
#include <string>

#include "loading/DocumentHandler.h"
#include "loading/ErrorHandler.h"

namespace VexoReaders_Impl {

// A handler that ignores every event; only a fatal error ends the document.
class HandlerBase : public DocumentHandler, public ErrorHandler {
public:
    void characters(const std::string&) override {}
    void endDocument() override {}
    void endElement(const std::string&) override {}
    void ignorableWhitespace(const std::string&) override {}
    void processingInstruction(const std::string&, const std::string&) override {}
    void resetDocument() override {}
    void setDocumentLocator(const Locator*) override {}
    void startDocument() override {}
    void startElement(const std::string&, AttributeList&) override {}

    // Returning null means this handler supplies no stream of its own for the entity.
    virtual std::istream* resolveEntity(const std::string&, const std::string&) { return nullptr; }
    // Non-fatal errors are ignored, so a subclass that must stop on them has to override error.
    void error(const std::exception&) override {}
    // Throws a runtime error carrying the text of the exception received.
    void fatalError(const std::exception& exception) override;
    void warning(const std::exception&) override {}
    void resetErrors() override {}
    virtual void notationDecl(const std::string&, const std::string&, const std::string&) {}
    virtual void resetDocType() {}
    virtual void unparsedEntityDecl(const std::string&, const std::string&, const std::string&, const std::string&) {}

    bool invariant() const { return true; }
};

} // namespace VexoReaders_Impl
