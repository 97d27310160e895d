/*
 * Chooses at most one hint for a reader's error by searching the message text for known phrases.
 * The checks run in a fixed order (expression syntax, then number format, then a quoted
 * declaration word), so the first match wins.
 */
#include "loading/MessageHints.h"

#include <array>

namespace VexoReaders_Impl {

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace

// A declaration word quoted as a value means a field was left out and the next line's first word took its place.
bool MessageHints::quotesDeclarationWord(const std::string& message) {
    // There are twelve words, each matched only with single quotes around it. So the text
    // 'Location' counts, but a bare Location in the message does not.
    static const std::array<const char*, 12> words = {"Command",       "Component",      "Constant",      "Constraint",
                                                      "Domain",        "Location",       "Transition",    "Variable",
                                                      "InputVariable", "OutputVariable", "StateVariable", "Parameter"};
    for (const char* word : words) {
        if (contains(message, "'" + std::string(word) + "'")) {
            return true;
        }
    }
    return false;
}

std::string MessageHints::forDeclaration(const std::string& kind, const std::string& message) {
    // Only constraints and transitions hold expressions, so only their syntax errors get the
    // blank-spacing hint. That check comes first, so a Constraint message holding both "syntax
    // error" and "Read failure" gets the blank hint.
    const bool expression = kind == "Constraint" || kind == "Transition";
    if (expression && (contains(message, "syntax error") || contains(message, "is not an identifier"))) {
        return " (hint: blanks separate the fields of a declaration, so an expression is written without "
               "blanks, such as x>=0)";
    }
    if (contains(message, "Read failure")) {
        return " (hint: a number is written as a plain decimal, such as 0.5 or 1e-3)";
    }
    if (quotesDeclarationWord(message)) {
        return " (hint: a field of this declaration is missing, so the next word was read in its place)";
    }
    return "";
}

} // namespace VexoReaders_Impl
