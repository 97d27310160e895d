#pragma once

#include <cstddef>
#include <sstream>
#include <string>

namespace VexoReaders_Impl {

// An ASCII file read whole, so that a reader can say at which line a declaration starts.
class SourceText {
public:
    explicit SourceText(const std::string& fileName);

    bool isOpen() const { return m_open; }
    std::istream& stream() { return m_input; }
    // Skips the blanks before the next word and gives where it starts.
    std::size_t nextWordPosition();
    // "FILE:LINE" of a position; the end of the text counts as its last line.
    std::string where(std::size_t position) const;
    std::string whereEnd() const { return where(m_text.size()); }

private:
    std::string m_fileName;
    std::string m_text;
    bool m_open = false;
    std::istringstream m_input;
};

} // namespace VexoReaders_Impl
