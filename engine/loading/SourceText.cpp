#include "loading/SourceText.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "loading/ByteOrderMark.h"

namespace VexoReaders_Impl {

SourceText::SourceText(const std::string& fileName) : m_fileName(fileName) {
    std::ifstream file(fileName, std::ios::binary);
    m_open = file.is_open();
    m_text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // A directory opens but cannot be read.
    m_open = m_open && !file.bad();
    m_input.str(m_text);
    skipByteOrderMark(m_input);
}

std::size_t SourceText::nextWordPosition() {
    m_input >> std::ws;
    if (!m_input.good()) {
        return m_text.size();
    }
    return static_cast<std::size_t>(m_input.tellg());
}

std::string SourceText::where(std::size_t position) const {
    const std::size_t end = std::min(position, m_text.size());
    // A final line break ends the last line rather than opening a new one.
    const std::size_t counted = end == m_text.size() && end > 0 && m_text[end - 1] == '\n' ? end - 1 : end;
    const auto breaks = std::count(m_text.begin(), m_text.begin() + static_cast<std::ptrdiff_t>(counted), '\n');
    return m_fileName + ":" + std::to_string(breaks + 1);
}

} // namespace VexoReaders_Impl
