#include "ZelConnectorFramer.h"

namespace Zel {

std::string ZelConnectorFramer::append(const char* data, std::size_t size) {
    m_pending.append(data, size);
    scan();
    if (m_cut == 0) {
        return std::string();
    }
    std::string chunk = m_pending.substr(0, m_cut);
    m_pending.erase(0, m_cut);
    m_scanned -= m_cut;
    m_cut = 0;
    return chunk;
}

// Inside a string a backslash-quote pair does not close it, as the reader
// takes it whenever a later quote can close the string. A backslash does not
// escape a backslash.
void ZelConnectorFramer::scan() {
    for (; m_scanned < m_pending.size(); ++m_scanned) {
        const char c = m_pending[m_scanned];
        if (!m_inString) {
            if (c == '\'') {
                m_inString = true;
            } else if (c == ';') {
                m_cut = m_scanned + 1;
            }
            continue;
        }
        const bool escapedQuote = m_afterBackslash && c == '\'';
        m_afterBackslash = !escapedQuote && c == '\\';
        if (c == '\'' && !escapedQuote) {
            m_inString = false;
        }
    }
}

}  // namespace Zel
