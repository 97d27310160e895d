#pragma once

#include <cstddef>
#include <deque>
#include <istream>
#include <string>

#include "loading/Locator.h"

namespace VexoReaders_Impl {

class AttributeList;
class DocumentHandler;
class ErrorHandler;
class XMLValidator;
class MemoryManager;
class XMLGrammarPool;

// The engine's small event-driven XML parser: elements with attributes, empty-element
// tags and four entities in attribute values. Declarations, comments and processing
// instructions are skipped; any text between elements is an error. Every message,
// the parser's own and the handlers', names the file and the line it stood at.
class SAXParser : public Locator {
public:
    // Deeper documents are refused: every level lengthens the names of all below it.
    static constexpr std::size_t MAXIMUM_DEPTH = 1000;

    // The three arguments are accepted for the callers' sake and ignored.
    SAXParser(XMLValidator* validator, MemoryManager* memoryManager, XMLGrammarPool* grammarPool);
    virtual ~SAXParser() = default;
    SAXParser(const SAXParser&) = delete;
    SAXParser& operator=(const SAXParser&) = delete;

    virtual void setDocumentHandler(DocumentHandler* handler) { m_documentHandler = handler; }
    virtual void setErrorHandler(ErrorHandler* handler) { m_errorHandler = handler; }
    // Every error leaves as a runtime error: "file:line: message" once the file is open.
    virtual void parse(const std::string& fileName);
    std::string where() const override;

    bool invariant() const { return true; }

private:
    void readDocument(std::istream& input);
    void readMarkup(std::istream& input);
    void skipToTagEnd(std::istream& input);
    void readStartTag(std::istream& input, char first);
    bool readAttributes(std::istream& input, const std::string& element, AttributeList& attributes);
    void readAttribute(std::istream& input, const std::string& element, char first, AttributeList& attributes);
    std::string readValue(std::istream& input);
    char readEntity(std::istream& input);
    void readEndTag(std::istream& input);
    void finishElement(const std::string& name);
    template <class Event>
    void handle(Event event);
    // The parse never goes on after an error, even when the error handler returns.
    [[noreturn]] void fatalError(const std::string& message);

    DocumentHandler* m_documentHandler = nullptr;
    ErrorHandler* m_errorHandler = nullptr;
    std::deque<std::string> m_elements;
    std::string m_fileName;
    // The whole document, read before parsing so that a read error is found first.
    std::string m_text;
    std::istream* m_input = nullptr;
    // Lines are counted once, up to the furthest place asked for.
    mutable std::size_t m_counted = 0;
    mutable std::size_t m_line = 1;
};

} // namespace VexoReaders_Impl
