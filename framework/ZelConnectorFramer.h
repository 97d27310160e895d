#ifndef ZEL_ZELCONNECTORFRAMER_H
#define ZEL_ZELCONNECTORFRAMER_H

#include <cstddef>
#include <string>

namespace Zel {

// Cuts the byte stream of one connection into chunks of whole records. A
// chunk ends at the last ';' received that stands outside a quoted string: a
// ';' inside a string is data, and cutting there would hand the reader half a
// record. Strings end where the reader ends them (QuotedText).
//
// A string still open at the end of the text received so far is undecided:
// its closing quote may yet come, and if it does not, the reader takes the
// opening quote as a stray character or closes the string at its last
// backslash-quote. Either way the text after it is outside a string, so
// settling at the last ';' hands the reader a chunk it reads as framed.
class ZelConnectorFramer {
public:
    // Past this much pending text without a cut the framer settles, so that a
    // stray quote cannot make the pending text grow without bound. Far above
    // any record a role writes; a few per process at most.
    static const std::size_t PENDING_LIMIT = 1 << 20;

    explicit ZelConnectorFramer(std::size_t pendingLimit = PENDING_LIMIT);

    // Adds received bytes; returns the text up to and including the last ';'
    // outside quotes, or an empty string when there is none yet. Past the
    // limit it settles instead, and with no ';' at all hands over everything.
    std::string append(const char* data, std::size_t size);

    // Whether an undecided string holds back a ';'.
    bool unsettled() const { return m_lastSemicolon > 0; }

    // The text up to the last ';' read as if nothing more were to come
    // (the peer went quiet or hung up); empty when there is no ';'.
    std::string settle();

    const std::string& pending() const { return m_pending; }

private:
    enum class State { Outside, InString, AfterEscapedQuote };

    void scan();
    void scanInString(char c);
    bool bare() const;
    std::string cut(std::size_t end);
    std::string restartAfter(std::size_t end);

    std::size_t m_limit;
    std::string m_pending;
    std::size_t m_scanned = 0;
    // Just after the last ';' known to be outside strings; 0 for none.
    std::size_t m_cut = 0;
    // Just after the last ';' whatever the strings; 0 for none.
    std::size_t m_lastSemicolon = 0;
    State m_state = State::Outside;
    std::size_t m_escapedQuote = 0;
};

} // namespace Zel

#endif
