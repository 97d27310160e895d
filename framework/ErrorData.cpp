#include "ErrorData.h"

namespace Zel {

namespace {

// A quote already preceded by a backslash gets no second one, so escaping
// an escaped text changes nothing.
std::string escapeQuotes(const std::string& text) {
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

}  // namespace

ErrorData::ErrorData(std::int64_t ts, const std::string& error) : ZelData(ts), m_error(escapeQuotes(error)) {}

ErrorData* ErrorData::clone() const { return new ErrorData(*this); }

std::ostream& ErrorData::put(std::ostream& out) const {
    return putHead(out, "error") << " '" << m_error << "';" << std::endl;
}

}  // namespace Zel
