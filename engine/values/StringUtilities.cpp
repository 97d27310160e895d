/*
 * Helpers for text: joining and splitting names at the "." separator, identifier checks, space
 * trimming, case-insensitive comparison, escaping of five XML special characters, and conversion
 * of doubles and "[lower,upper]" intervals to and from text. Parsing goes through parseRealString,
 * which accepts only decimal text that strtod consumes whole into a finite number; exactRealText
 * uses it to check that formatted text reads back exactly.
 */
#include "values/StringUtilities.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace VexoUtilities {

const std::string QUALIFICATION_SEPARATOR = ".";

std::string qualify(const std::string& qualifier, const std::string& name) {
    return qualifier + QUALIFICATION_SEPARATOR + name;
}

std::pair<std::string, std::string> unqualify(const std::string& name) {
    // Splits at the last separator: "a.b.c" gives "a.b" and "c"; a name without one gets an empty
    // qualifier.
    const std::string::size_type dot = name.rfind(QUALIFICATION_SEPARATOR);
    if (dot == std::string::npos) {
        return {"", name};
    }
    return {name.substr(0, dot), name.substr(dot + 1)};
}

bool isIdentifier(const std::string& s) {
    if (s.empty()) {
        return false;
    }
    for (std::string::size_type i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // A letter or underscore first, digits allowed after it: "_x1" passes, "1x" fails.
        const bool allowed = std::isalpha(c) || c == '_' || (i > 0 && std::isdigit(c));
        if (!allowed) {
            return false;
        }
    }
    return true;
}

bool isQualifiedIdentifier(const std::string& s) {
    // Leading and trailing dots are refused up front; empty pieces between two dots are skipped,
    // so "a..b" passes while "a.1b" fails on "1b".
    if (s.empty() || s.front() == '.' || s.back() == '.') {
        return false;
    }
    std::string::size_type start = 0;
    // After the last piece, start becomes size + 1, which ends the loop.
    while (start <= s.size()) {
        std::string::size_type dot = s.find('.', start);
        if (dot == std::string::npos) {
            dot = s.size();
        }
        const std::string piece = s.substr(start, dot - start);
        if (!piece.empty() && !isIdentifier(piece)) {
            return false;
        }
        start = dot + 1;
    }
    return true;
}

std::string trim(const std::string& s) {
    // Only spaces are removed, not tabs or newlines: "  ab " gives "ab", and a string of spaces
    // gives "".
    const std::string::size_type first = s.find_first_not_of(' ');
    if (first == std::string::npos) {
        return "";
    }
    const std::string::size_type last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

std::string findFileExtension(const std::string& s) {
    // The last dot anywhere, kept in the result: "a.tar.gz" gives ".gz", "Makefile" gives "".
    const std::string::size_type dot = s.rfind('.');
    return dot == std::string::npos ? "" : s.substr(dot);
}

int cmp_nocase(const std::string& a, const std::string& b) {
    const std::string::size_type common = std::min(a.size(), b.size());
    // Compares the upper-case forms; when one string is a prefix of the other the shorter sorts
    // first, so "ab" against "ABC" gives -1.
    for (std::string::size_type i = 0; i < common; ++i) {
        const int x = std::toupper(static_cast<unsigned char>(a[i]));
        const int y = std::toupper(static_cast<unsigned char>(b[i]));
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

// Case does not matter, so "TRUE" and "True" pass; null, like any other text, is neither true nor
// false.
bool isTrue(const char* s) { return s != nullptr && cmp_nocase(s, "true") == 0; }

bool isFalse(const char* s) { return s != nullptr && cmp_nocase(s, "false") == 0; }

char* encode(const char* s) {
    if (s == nullptr) {
        return nullptr;
    }
    std::string out;
    for (const char* p = s; *p != '\0'; ++p) {
        switch (*p) {
        case '"':
            out += "&quot;";
            break;
        // Text that already holds entities is escaped again: "&lt;" becomes "&amp;lt;".
        case '&':
            out += "&amp;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += *p;
            break;
        }
    }
    // The size counts the terminating zero, which memcpy copies along.
    char* result = new char[out.size() + 1];
    std::memcpy(result, out.c_str(), out.size() + 1);
    return result;
}

std::string itoa(int value) { return std::to_string(value); }

namespace {

// Wide enough for "%.20f" of the largest double: 309 digits, sign, point and 20 decimals.
std::string formatted(const char* format, double value) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// True when the double is an integer that a signed 64-bit integer holds exactly.
bool fitsInt64(double value, std::int64_t& integer) {
    // The negated test also refuses NaN and infinities, since every comparison with NaN is false;
    // the cast below only runs on values in range.
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0)) {
        return false;
    }
    integer = static_cast<std::int64_t>(value);
    return static_cast<double>(integer) == value;
}

} // namespace

std::string ftoa(double value) {
    std::int64_t integer = 0;
    if (fitsInt64(value, integer)) {
        // Integral values print without a point: 3.0 gives "3", while 0.5 gives
        // "0.50000000000000000000".
        return std::to_string(integer);
    }
    return formatted("%.20f", value);
}

// 17 significant digits always read back as the same double.
std::string exactRealText(double value) {
    const std::string text = ftoa(value);
    const std::pair<bool, double> back = parseRealString(text);
    // Fixed notation can drop small values: 1e-30 prints as zeros, reads back as 0, and so falls
    // back to "%.17g".
    if (back.first && back.second == value) {
        return text;
    }
    return formatted("%.17g", value);
}

std::string intervalPrintName(const Interval& interval) {
    return "[" + ftoa(interval.lower) + " , " + ftoa(interval.upper) + "]";
}

namespace {

// The conversion also reads hexadecimal, "nan" and "inf"; none of those is a decimal number.
bool hasOnlyDecimalCharacters(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) {
        return std::isspace(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '+' ||
               c == '-' || c == '.' || c == 'e' || c == 'E';
    });
}

} // namespace

// A NaN would agree with everything and slip past every range check, and an overflow to infinity
// is no number either: both are refused with the text that gave them.
std::pair<bool, double> parseRealString(const std::string& s) {
    // The character filter runs first, so strtod never sees the other forms it would accept.
    if (s.empty() || !hasOnlyDecimalCharacters(s)) {
        return {false, 0.0};
    }
    const char* begin = s.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    // All text must be consumed: strtod skips leading space, so " 1.5" passes, but "1.5 " and "1.5
    // 2" stop early and fail; "1e999" overflows to infinity and fails.
    if (end == begin || end != begin + s.size() || !std::isfinite(value)) {
        return {false, 0.0};
    }
    return {true, value};
}

namespace {

bool isNumberCharacter(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e';
}

bool scanInterval(const std::string& s, std::string& lowerText, std::string& upperText) {
    // States: 1 before '[', 2 reading the lower bound, 3 reading the upper bound, 4 after ']'.
    // Whitespace is dropped everywhere, so "[1 2, 3]" reads a lower bound of "12", and any
    // character after ']' fails.
    int state = 1;
    for (char c : s) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            continue;
        }
        if (state == 1 && c == '[') {
            state = 2;
        } else if (state == 2 && c == ',') {
            state = 3;
        } else if (state == 3 && c == ']') {
            state = 4;
        } else if (state == 2 && isNumberCharacter(c)) {
            lowerText += c;
        } else if (state == 3 && isNumberCharacter(c)) {
            upperText += c;
        } else {
            return false;
        }
    }
    return state == 4;
}

} // namespace

std::pair<Interval, bool> parseIntervalString(const std::string& s) {
    std::string lowerText;
    std::string upperText;
    const Interval failed = Interval::DefaultInterval;
    if (!scanInterval(s, lowerText, upperText)) {
        return {failed, false};
    }
    // An empty bound, as in "[,3]", fails here because parseRealString refuses empty text.
    const std::pair<bool, double> lower = parseRealString(lowerText);
    const std::pair<bool, double> upper = parseRealString(upperText);
    if (!lower.first || !upper.first) {
        return {failed, false};
    }
    return {Interval(lower.second, upper.second), true};
}

} // namespace VexoUtilities
