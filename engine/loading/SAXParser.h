#pragma once

#include <deque>
#include <istream>
#include <string>

namespace VexoReaders_Impl {

class AttributeList;
class DocumentHandler;
class ErrorHandler;
class XMLValidator;
class MemoryManager;
class XMLGrammarPool;

// The engine's small event-driven XML parser: elements with attributes, empty-element
// tags and four entities in attribute values. Declarations, comments and processing
// instructions are skipped; any text between elements is an error.
class SAXParser {
public:
    // The three arguments are accepted for the callers' sake and ignored.
    SAXParser(XMLValidator* validator, MemoryManager* memoryManager, XMLGrammarPool* grammarPool);
    virtual ~SAXParser() = default;
    SAXParser(const SAXParser&) = delete;
    SAXParser& operator=(const SAXParser&) = delete;

    virtual void setDocumentHandler(DocumentHandler* handler) { m_documentHandler = handler; }
    virtual void setErrorHandler(ErrorHandler* handler) { m_errorHandler = handler; }
    // Every error leaves through fatalError as a runtime error carrying the bare message.
    virtual void parse(const std::string& fileName);

    bool invariant() const { return true; }

private:
    void readMarkup(std::istream& input);
    void skipToTagEnd(std::istream& input);
    void readStartTag(std::istream& input, char first);
    bool readAttributes(std::istream& input, const std::string& element, AttributeList& attributes);
    void readAttribute(std::istream& input, const std::string& element, char first, AttributeList& attributes);
    std::string readValue(std::istream& input);
    char readEntity(std::istream& input);
    void readEndTag(std::istream& input);
    void finishElement(const std::string& name);
    // The parse never goes on after an error, even when the error handler returns.
    [[noreturn]] void fatalError(const std::string& message);

    DocumentHandler* m_documentHandler = nullptr;
    ErrorHandler* m_errorHandler = nullptr;
    std::deque<std::string> m_elements;
};

} // namespace VexoReaders_Impl
