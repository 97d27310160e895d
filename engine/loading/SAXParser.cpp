/*
 * Reads a small subset of XML and reports it as SAX-style events to a DocumentHandler. The whole
 * file is read into memory, a leading byte-order mark is removed, and the text is walked character
 * by character through an istringstream. A stack of open element names matches end tags and bounds
 * nesting depth. Nesting is tracked only on this stack, because one loop reads all markup. Every
 * error goes through fatalError, which prefixes file:line, tells the ErrorHandler and throws.
 * Handler exceptions are rethrown with the same location. where() counts lines lazily.
 */
#include "loading/SAXParser.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "loading/AttributeList.h"
#include "loading/ByteOrderMark.h"
#include "loading/DocumentHandler.h"
#include "loading/ErrorHandler.h"

namespace VexoReaders_Impl {

namespace {

// The cast to unsigned char keeps isspace defined for bytes above 127.
bool isWhite(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Names are letters and digits only.
bool isNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

std::string elementPrefix(const std::string& name) { return "In element \"" + name + "\""; }

// The next character that is not white space; false at end of input.
bool nextNonWhite(std::istream& input, char& c) {
    // Whitespace characters are consumed. On success c holds the first other character, which is
    // also consumed.
    while (input.get(c)) {
        if (!isWhite(c)) {
            return true;
        }
    }
    return false;
}

// Read in blocks: a failing read sets the stream bad instead of looking like the end.
std::string readWhole(std::istream& file) {
    std::string text;
    // The 64 KiB buffer lives on the stack.
    char block[1 << 16];
    // The loop continues after a short final read, because gcount is then still above 0.
    while (file.read(block, sizeof block) || file.gcount() > 0) {
        text.append(block, static_cast<std::size_t>(file.gcount()));
    }
    return text;
}

std::string readName(std::istream& input, std::string name) {
    // At end of input peek yields EOF, and input stays true only until the read fails.
    while (input && isNameCharacter(static_cast<char>(input.peek()))) {
        name += static_cast<char>(input.get());
    }
    return name;
}

} // namespace

// All three arguments are ignored.
SAXParser::SAXParser(XMLValidator*, MemoryManager*, XMLGrammarPool*) {}

std::string SAXParser::where() const {
    // With no stream, or one that has hit its end, the position falls back to the full text
    // length.
    std::size_t position = m_text.size();
    if (m_input != nullptr && m_input->good()) {
        position = static_cast<std::size_t>(m_input->tellg());
    }
    // The last character read is the one that ended the tag or caused the error.
    const std::size_t last = position > 0 ? position - 1 : 0;
    // m_counted and m_line carry over between calls, so each call scans only text not yet counted.
    // Example: for "a\nb" with position 3, last is 2, one newline is counted and the line is 2.
    for (; m_counted < last; ++m_counted) {
        m_line += m_text[m_counted] == '\n' ? 1 : 0;
    }
    return m_fileName + ":" + std::to_string(m_line);
}

void SAXParser::fatalError(const std::string& message) {
    // m_fileName is empty until the file has opened, so the setup errors carry no location.
    const std::runtime_error error(m_fileName.empty() ? message : where() + ": " + message);
    if (m_errorHandler != nullptr) {
        m_errorHandler->fatalError(error);
    }
    // The error is thrown even after the handler has seen it, so parsing never resumes.
    throw error;
}

// A handler's own error leaves with the place the parser stood at, like the parser's errors.
template <class Event>
void SAXParser::handle(Event event) {
    // Only std::exception is converted. Other thrown types pass through without a location.
    std::string message;
    try {
        event();
        return;
    } catch (const std::exception& e) {
        message = e.what();
    }
    throw std::runtime_error(where() + ": " + message);
}

void SAXParser::parse(const std::string& fileName) {
    // Cleared so that an early error does not cite the previous file.
    m_fileName.clear();
    if (m_documentHandler == nullptr) {
        fatalError("No DocumentHandler has been set");
    }
    std::ifstream file(fileName, std::ios::binary);
    if (!file.is_open()) {
        fatalError("Can not open XML file \"" + fileName + "\" for reading");
    }
    m_fileName = fileName;
    m_text = readWhole(file);
    // m_input is reset before the read check, so where() uses the text length and not the old
    // stream.
    m_input = nullptr;
    m_counted = 0;
    m_line = 1;
    // bad, not eof, signals a real read failure, since reaching the end is expected.
    if (file.bad()) {
        fatalError("File read error");
    }
    // A byte-order mark says only that the text is UTF-8, which it is taken to be anyway.
    if (m_text.compare(0, BYTE_ORDER_MARK.size(), BYTE_ORDER_MARK) == 0) {
        m_text.erase(0, BYTE_ORDER_MARK.size());
    }
    std::istringstream input(m_text);
    m_input = &input;
    // The handler gets this parser as its locator, so it can ask where() during events.
    m_documentHandler->setDocumentLocator(this);
    try {
        readDocument(input);
    } catch (...) {
        m_input = nullptr;
        throw;
    }
    m_input = nullptr;
}

void SAXParser::readDocument(std::istream& input) {
    // The stack is cleared so that names left open by an earlier failed parse do not carry over.
    m_elements.clear();
    handle([this] { m_documentHandler->startDocument(); });
    char c = 0;
    // This one loop reads nested markup as well as top-level markup. Any non-whitespace text
    // between tags, anywhere, is a parse error.
    while (nextNonWhite(input, c)) {
        if (c != '<') {
            fatalError("Parse error");
        }
        readMarkup(input);
    }
    if (!m_elements.empty()) {
        fatalError("Unclosed element \"" + m_elements.back() + "\"");
    }
    handle([this] { m_documentHandler->endDocument(); });
}

void SAXParser::readMarkup(std::istream& input) {
    char c = 0;
    // Whitespace between '<' and the name is skipped.
    if (!nextNonWhite(input, c)) {
        fatalError("Premature end of file");
    }
    if (c == '!' || c == '?') {
        skipToTagEnd(input);
    } else if (c == '/') {
        readEndTag(input);
    } else {
        readStartTag(input, c);
    }
}

// Declarations, comments and processing instructions end at the first '>', whatever they hold.
void SAXParser::skipToTagEnd(std::istream& input) {
    char c = 0;
    while (input.get(c)) {
        if (c == '>') {
            return;
        }
    }
    fatalError("Premature end of file");
}

void SAXParser::readStartTag(std::istream& input, char first) {
    const std::string name = readName(input, std::string(1, first));
    char c = 0;
    if (!input.get(c)) {
        fatalError(elementPrefix(name) + ": premature end of file");
    }
    // The name must end at whitespace, '/' or '>'. A character such as '-' stops readName and is
    // refused here.
    if (!isWhite(c) && c != '/' && c != '>') {
        fatalError(elementPrefix(name) + " element name followed by non-white-space");
    }
    // Depth is checked before the push, so at most MAXIMUM_DEPTH elements are ever open.
    if (m_elements.size() >= MAXIMUM_DEPTH) {
        fatalError(elementPrefix(name) + " is nested deeper than " + std::to_string(MAXIMUM_DEPTH) + " elements");
    }
    m_elements.push_back(name);
    AttributeList attributes;
    bool empty = false;
    // Handles "<a/>". Only '>' may follow the '/'.
    if (c == '/') {
        if (!input.get(c)) {
            fatalError("Premature end of file");
        }
        if (c != '>') {
            fatalError("Stray characters in start tag");
        }
        empty = true;
    } else if (isWhite(c)) {
        empty = readAttributes(input, name, attributes);
    }
    // For an empty element, startElement and endElement are both sent before this method returns.
    handle([&] { m_documentHandler->startElement(name, attributes); });
    if (empty) {
        finishElement(name);
    }
}

// Reads attributes up to the end of the tag; true for an empty-element tag.
bool SAXParser::readAttributes(std::istream& input, const std::string& element, AttributeList& attributes) {
    for (;;) {
        char c = 0;
        if (!nextNonWhite(input, c)) {
            fatalError(elementPrefix(element) + ": premature end of file");
        }
        if (c == '>') {
            return false;
        }
        if (c == '/') {
            if (!input.get(c)) {
                fatalError(elementPrefix(element) + ": premature end of file");
            }
            if (c != '>') {
                fatalError(elementPrefix(element) + " encountered '/' not followed by '>'");
            }
            return true;
        }
        // An attribute must start with a letter or digit.
        if (!isNameCharacter(c)) {
            fatalError(elementPrefix(element) + " encountered stray character '" + c + "'");
        }
        readAttribute(input, element, c, attributes);
    }
}

void SAXParser::readAttribute(std::istream& input, const std::string& element, char first, AttributeList& attributes) {
    const std::string name = readName(input, std::string(1, first));
    char c = 0;
    // Whitespace is allowed on either side of '='.
    if (!nextNonWhite(input, c) || c != '=') {
        fatalError(elementPrefix(element) + " attribute \"" + name + "\" is not followed by a value");
    }
    // Only double-quoted values are accepted.
    if (!nextNonWhite(input, c) || c != '"') {
        fatalError(elementPrefix(element) + " can't find value for attribute \"" + name + "\"");
    }
    attributes.add(name, readValue(input));
}

// Everything up to the closing quote is taken literally, entities apart.
std::string SAXParser::readValue(std::istream& input) {
    std::string value;
    char c = 0;
    while (input.get(c)) {
        if (c == '"') {
            return value;
        }
        // Example: in "a&lt;b" the entity is read whole and adds '<', giving "a<b".
        value += c == '&' ? readEntity(input) : c;
    }
    fatalError("Unclosed attribute value string");
}

char SAXParser::readEntity(std::istream& input) {
    char c = 0;
    // The letter after '&' sets how many more characters to read. 'a' needs 3 for "&amp;", 'q'
    // needs 4 for "&quot;", and 'g' or 'l' need 2. If the read fails, c stays 0 and hits the
    // default case.
    input.get(c);
    std::size_t more = 0;
    switch (c) {
    case 'a':
        more = 3;
        break;
    case 'g':
    case 'l':
        more = 2;
        break;
    case 'q':
        more = 4;
        break;
    default:
        fatalError("Unrecognized entity");
    }
    std::string entity = std::string("&") + c;
    // Reading stops early at end of input, so a cut-off entity fails the comparisons below.
    for (; more > 0 && input.get(c); --more) {
        entity += c;
    }
    if (entity == "&amp;") {
        return '&';
    }
    if (entity == "&gt;") {
        return '>';
    }
    if (entity == "&lt;") {
        return '<';
    }
    if (entity == "&quot;") {
        return '"';
    }
    fatalError("Unrecognized entity");
}

void SAXParser::readEndTag(std::istream& input) {
    // The name may be empty, as in "</>". It then fails the match against the open element.
    const std::string name = readName(input, "");
    char c = 0;
    if (!nextNonWhite(input, c)) {
        fatalError(elementPrefix(name) + ": premature end of file");
    }
    if (c != '>') {
        fatalError("Stray characters in end tag \"" + name + "\"");
    }
    if (m_elements.empty()) {
        fatalError("End tag \"" + name + "\" with no previous start tag");
    }
    if (name != m_elements.back()) {
        fatalError("End tag \"" + name + "\" does not correspond to previous start tag \"" + m_elements.back() + "\"");
    }
    finishElement(name);
}

void SAXParser::finishElement(const std::string& name) {
    // The name is popped before endElement runs, so the stack no longer holds it if the handler
    // throws.
    m_elements.pop_back();
    handle([&] { m_documentHandler->endElement(name); });
}

} // namespace VexoReaders_Impl
