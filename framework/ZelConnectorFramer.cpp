#include "ZelConnectorFramer.h"

#include <string_view>

#include "QuotedText.h"

namespace Zel {

ZelConnectorFramer::ZelConnectorFramer(std::size_t pendingLimit) : m_limit(pendingLimit) {}

std::string ZelConnectorFramer::append(const char* data, std::size_t size) {
    m_pending.append(data, size);
    scan();
    if (m_cut > 0) {
        return cut(m_cut);
    }
    if (m_pending.size() > m_limit) {
        return restartAfter(m_lastSemicolon > 0 ? m_lastSemicolon : m_pending.size());
    }
    return std::string();
}

std::string ZelConnectorFramer::settle() { return m_lastSemicolon > 0 ? restartAfter(m_lastSemicolon) : std::string(); }

void ZelConnectorFramer::scan() {
    for (; m_scanned < m_pending.size(); ++m_scanned) {
        const char c = m_pending[m_scanned];
        if (c == ';') {
            m_lastSemicolon = m_scanned + 1;
        }
        if (m_state != State::Outside) {
            scanInString(c);
        } else if (c == '\'') {
            m_state = State::InString;
        } else if (c == ';') {
            m_cut = m_scanned + 1;
        }
    }
}

// A quote without a backslash before it always closes; a backslash-quote is
// decided by the text up to the next quote.
void ZelConnectorFramer::scanInString(char c) {
    if (c != '\'') {
        return;
    }
    if (!bare()) {
        m_state = State::AfterEscapedQuote;
        m_escapedQuote = m_scanned;
        return;
    }
    if (m_state == State::AfterEscapedQuote) {
        const std::string_view between(m_pending.data() + m_escapedQuote + 1, m_scanned - m_escapedQuote - 1);
        if (QuotedText::escapedQuoteCloses(between)) {
            // The string closed at the backslash-quote and this quote opens the next.
            if (m_lastSemicolon > m_escapedQuote) {
                m_cut = m_lastSemicolon;
            }
            m_state = State::InString;
            return;
        }
    }
    m_state = State::Outside;
}

bool ZelConnectorFramer::bare() const { return m_scanned == 0 || m_pending[m_scanned - 1] != '\\'; }

std::string ZelConnectorFramer::cut(std::size_t end) {
    std::string chunk = m_pending.substr(0, end);
    m_pending.erase(0, end);
    m_scanned -= end;
    m_lastSemicolon -= end;
    m_escapedQuote = m_escapedQuote >= end ? m_escapedQuote - end : 0;
    m_cut = 0;
    return chunk;
}

// The reader takes the text after an undecided string's opening as outside
// any string once the chunk ends without a closing quote, so the rest is
// scanned again from outside.
std::string ZelConnectorFramer::restartAfter(std::size_t end) {
    std::string chunk = m_pending.substr(0, end);
    m_pending.erase(0, end);
    m_scanned = 0;
    m_cut = 0;
    m_lastSemicolon = 0;
    m_state = State::Outside;
    scan();
    return chunk;
}

} // namespace Zel
