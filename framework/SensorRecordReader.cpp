/*
 * Provides a fast path for the plainest sensor lines. read moves the cursor m_at past the keyword,
 * an '@' timestamp, an optional <source>, and a braced list of name = value pairs ending in ';'.
 * Each helper first skips blanks and returns false to decline, which makes read return null.
 * Values are Booleans, integers built through MessageBuilder, or reals read with strtod.
 */
#include "SensorRecordReader.h"

#include "BoolValue.h"
#include "MessageBuilder.h"
#include "RealValue.h"
#include "SensorData.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace Zel {

namespace {

// Words the scanner reads as keywords rather than names; all begin in lower case.
constexpr std::string_view KEYWORDS[] = {"command",
                                         "sensors",
                                         "error",
                                         "scenarioStatus",
                                         "profilingInfo",
                                         "diagnosis",
                                         "recoveryInfo",
                                         "commands",
                                         "faults",
                                         "cost",
                                         "faultInjection",
                                         "detection",
                                         "isolation",
                                         "candidates",
                                         "weight",
                                         "weights",
                                         "notes",
                                         "isInjection",
                                         "fault",
                                         "parameters",
                                         "maxMem",
                                         "cpuTime",
                                         "scenarioInfo",
                                         "scenarioName",
                                         "system",
                                         "systemVersion",
                                         "daName",
                                         "daVersion",
                                         "frameworkVersion",
                                         "scenarioLength",
                                         "true",
                                         "false"};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// After the first letter a name may hold digits, '_', '.' and '-', so v1.2-x is a single name.
bool isNamePart(char c) { return isNameStart(c) || isDigit(c) || c == '_' || c == '.' || c == '-'; }

// Only text that starts with a lower-case letter is looked up, as every keyword does; callers
// always pass at least one character.
bool isKeyword(std::string_view text) {
    return text[0] >= 'a' && text[0] <= 'z' &&
           std::any_of(std::begin(KEYWORDS), std::end(KEYWORDS), [&](std::string_view k) { return text == k; });
}

} // namespace

SensorRecordReader::SensorRecordReader(const char* begin, const char* end) : m_begin(begin), m_at(begin), m_end(end) {}

std::unique_ptr<ZelData> SensorRecordReader::read() {
    std::int64_t ts = 0;
    if (!word("sensors") || !timestamp(ts)) {
        return nullptr;
    }
    std::string source;
    skipSpaces();
    // The '<' is optional, but once it appears a name and a '>' must follow.
    if (character('<') && !(name(source) && character('>'))) {
        return nullptr;
    }
    OwnedValueMap values;
    // readings leaves the '}' for the check after it, including when the list is empty.
    if (!character('{') || !readings(values) || !character('}') || !character(';')) {
        return nullptr;
    }
    auto record = std::make_unique<SensorData>(ts, values.release());
    // The source stays empty when the line gives none.
    record->source = std::move(source);
    return record;
}

// A keyword, which must not run on into a longer name.
bool SensorRecordReader::word(const char* text) {
    skipSpaces();
    // At least one character must remain after the word so it can be checked. A word at the very
    // end of the text is declined, and so is "sensorsX".
    std::size_t size = std::strlen(text);
    if (static_cast<std::size_t>(m_end - m_at) <= size || std::memcmp(m_at, text, size) != 0 ||
        isNamePart(m_at[size])) {
        return false;
    }
    m_at += size;
    return true;
}

bool SensorRecordReader::character(char c) {
    skipSpaces();
    if (m_at == m_end || *m_at != c) {
        return false;
    }
    ++m_at;
    return true;
}

void SensorRecordReader::skipSpaces() {
    while (m_at != m_end && (*m_at == ' ' || *m_at == '\t')) {
        ++m_at;
    }
}

bool SensorRecordReader::timestamp(std::int64_t& ts) {
    if (!character('@')) {
        return false;
    }
    // The digits are delimited before strtoll runs. "@12x" is declined because the x would
    // continue a name, and "@-5" is declined because no digit follows the '@'.
    const char* last = digits(m_at);
    if (last == m_at || !followedByDelimiter(last)) {
        return false;
    }
    ts = std::strtoll(m_at, nullptr, 10);
    m_at = last;
    return true;
}

bool SensorRecordReader::name(std::string& text) {
    skipSpaces();
    if (m_at == m_end || !isNameStart(*m_at)) {
        return false;
    }
    const char* last = m_at + 1;
    while (last != m_end && isNamePart(*last)) {
        ++last;
    }
    // A name that reaches the end of the text is declined, and so is a keyword: "cost" cannot be a
    // sensor name or a source.
    if (last == m_end || isKeyword(std::string_view(m_at, static_cast<std::size_t>(last - m_at)))) {
        return false;
    }
    text.assign(m_at, last);
    m_at = last;
    return true;
}

bool SensorRecordReader::readings(OwnedValueMap& values) {
    skipSpaces();
    // An empty list "{ }" is accepted, leaving the '}' to be read.
    if (m_at != m_end && *m_at == '}') {
        return true;
    }
    do {
        std::string key;
        if (!name(key) || !character('=')) {
            return false;
        }
        skipSpaces();
        std::unique_ptr<const Value> read = value();
        if (!read) {
            return false;
        }
        values.insert(NamedValue(std::move(key), std::move(read)));
    } while (character(','));
    return true;
}

// Integers and reals exactly as the scanner delimits them; anything the
// scanner would split differently is declined by the delimiter check.
std::unique_ptr<const Value> SensorRecordReader::value() {
    // true and false are tried as whole words first, so "trueish" falls to the number path, which
    // finds no digit and declines it.
    bool isTrue = word("true");
    if (isTrue || word("false")) {
        return std::make_unique<BoolValue>(isTrue);
    }
    // A leading sign is stepped over only for the digit scan; m_at stays on the sign so the
    // converters read it.
    const char* from = m_at + (m_at != m_end && (*m_at == '+' || *m_at == '-'));
    const char* last = digits(from);
    if (last == from) {
        return nullptr;
    }
    bool real = false;
    // A point needs digits on both sides: "3.5" is real, while "3." and ".5" are declined.
    if (last != m_end && *last == '.') {
        const char* fraction = digits(last + 1);
        if (fraction == last + 1) {
            return nullptr;
        }
        last = fraction;
        real = true;
    }
    // An exponent makes the value real even without a point, so "2e3" becomes 2000, while "2e" and
    // "2e+" are declined.
    if (last != m_end && (*last == 'e' || *last == 'E')) {
        const char* sign = last + 1 + (last + 1 != m_end && (last[1] == '+' || last[1] == '-'));
        const char* exponent = digits(sign);
        if (exponent == sign) {
            return nullptr;
        }
        last = exponent;
        real = true;
    }
    // The next character must not continue a name, so "12abc" and "1.5.2" are declined.
    if (!followedByDelimiter(last)) {
        return nullptr;
    }
    // strtod reads from m_at, sign included, over the same characters the checks above delimited.
    std::unique_ptr<const Value> read = real ? std::make_unique<RealValue>(std::strtod(m_at, nullptr))
                                             : MessageBuilder::integerValue(MessageBuilder::integer(m_at));
    m_at = last;
    return read;
}

const char* SensorRecordReader::digits(const char* from) const {
    while (from != m_end && isDigit(*from)) {
        ++from;
    }
    return from;
}

// Within the text and not running on into a name, a number or a point.
bool SensorRecordReader::followedByDelimiter(const char* from) const { return from != m_end && !isNamePart(*from); }

} // namespace Zel
