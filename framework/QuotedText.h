#ifndef ZEL_QUOTEDTEXT_H
#define ZEL_QUOTEDTEXT_H

#include <cstddef>
#include <string>
#include <string_view>

namespace Zel {

// Where a quoted string of the text form ends. Writers put string contents
// between quotes unchanged and callers escape a quote as backslash-quote, so
// a backslash-quote is either an escaped quote or, when the contents end with
// a backslash, the closing quote. The reader and the connectors' framing both
// decide it here, so that they always cut the same text the same way.
class QuotedText {
public:
    // Given the longest candidate string (opening quote up to the first quote
    // without a backslash before it, or else the last backslash-quote), the
    // length of the string token actually taken.
    static std::size_t stringLength(std::string_view candidate);

    // Whether a backslash-quote followed by the text between (which holds no
    // quote) and then a quote without a backslash closes its string. It does
    // when the text between reads as what the writer puts after a string and
    // before the next one: blanks, a ';', ',', '}' or ']', then text without
    // backslashes ending in "=", ">" or a timestamp, then blanks.
    static bool escapedQuoteCloses(std::string_view between);

    // The text with a backslash before every quote not already preceded by
    // one, as the text form requires of what goes between quotes.
    static std::string escapeQuotes(const std::string& text);
};

} // namespace Zel

#endif
