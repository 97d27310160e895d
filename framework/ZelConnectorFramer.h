#ifndef ZEL_ZELCONNECTORFRAMER_H
#define ZEL_ZELCONNECTORFRAMER_H

#include <cstddef>
#include <string>

namespace Zel {

// Cuts the byte stream of one connection into chunks of whole records. A
// chunk ends at the last ';' received that stands outside a quoted string: a
// ';' inside a string is data, and cutting there would hand the reader half a
// record.
class ZelConnectorFramer {
public:
    // Adds received bytes; returns the text up to and including the last ';'
    // outside quotes, or an empty string when there is none yet.
    std::string append(const char* data, std::size_t size);

    const std::string& pending() const { return m_pending; }

private:
    void scan();

    std::string m_pending;
    std::size_t m_scanned = 0;
    std::size_t m_cut = 0;
    bool m_inString = false;
    bool m_afterBackslash = false;
};

}  // namespace Zel

#endif
