/*
 * Error record: it holds the message with its quotes escaped, clones by copy, and writes the
 * message between single quotes under the "error" kind.
 */
#include "ErrorData.h"

#include "QuotedText.h"

namespace Zel {

ErrorData::ErrorData(std::int64_t ts, const std::string& error)
    : ZelData(ts), m_error(QuotedText::escapeQuotes(error)) {}

ErrorData* ErrorData::clone() const { return new ErrorData(*this); }

std::ostream& ErrorData::put(std::ostream& out) const {
    return putHead(out, "error") << " '" << m_error << "';" << std::endl;
}

} // namespace Zel
