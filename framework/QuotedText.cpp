/*
 * Decides where a quoted string of the text form ends, and escapes quotes in text that will go
 * between quotes.
 */
#include "QuotedText.h"

namespace Zel {

namespace {

const char* const kBlanks = " \t\r\n";

bool isDelimiter(char c) { return c == ';' || c == ',' || c == '}' || c == ']'; }

} // namespace

std::size_t QuotedText::stringLength(std::string_view candidate) {
    const std::size_t length = candidate.size();
    // A backslash before the closing quote means no plain quote was found, so the whole candidate
    // is the string. So is a candidate too short to hold any contents.
    if (length < 3 || candidate[length - 2] == '\\') {
        return length;
    }
    const std::size_t previous = candidate.rfind('\'', length - 2);
    // When the nearest earlier quote is the opening one, there is no escaped quote inside to
    // reconsider.
    if (previous == 0) {
        return length;
    }
    const std::string_view between = candidate.substr(previous + 1, length - previous - 2);
    // For the candidate 'a\', x = ', the previous quote is at 3 and the text between is ", x = ".
    // That text starts with a delimiter and ends in '=', so the string taken is 'a\', four
    // characters long.
    return escapedQuoteCloses(between) ? previous + 1 : length;
}

bool QuotedText::escapedQuoteCloses(std::string_view between) {
    if (between.find('\\') != std::string_view::npos) {
        return false;
    }
    const std::size_t first = between.find_first_not_of(kBlanks);
    if (first == std::string_view::npos || !isDelimiter(between[first])) {
        return false;
    }
    const std::size_t last = between.find_last_not_of(kBlanks);
    if (last == first) {
        return false;
    }
    if (between[last] == '=' || between[last] == '>') {
        return true;
    }
    // For the text between "; @120", the '@' sits at index 2, after the delimiter at 0, and is
    // followed by digits, so the quote closes.
    const std::size_t beforeDigits = between.find_last_not_of("0123456789", last);
    return beforeDigits != last && beforeDigits > first && between[beforeDigits] == '@';
}

// A quote already preceded by a backslash gets no second one, so escaping
// an escaped text changes nothing.
std::string QuotedText::escapeQuotes(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '\'' && (escaped.empty() || escaped.back() != '\\')) {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

} // namespace Zel
