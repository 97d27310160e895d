#pragma once

#include <istream>
#include <string>

namespace VexoReaders_Impl {

// Editors may open a UTF-8 file with a byte-order mark; it says nothing the readers need.
inline const std::string BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// Consumes a byte-order mark at the start of the input; other bytes are left as they were.
inline void skipByteOrderMark(std::istream& input) {
    using Traits = std::istream::traits_type;
    std::size_t matched = 0;
    while (matched < BYTE_ORDER_MARK.size() && input.peek() == Traits::to_int_type(BYTE_ORDER_MARK[matched])) {
        input.get();
        ++matched;
    }
    for (; matched > 0 && matched < BYTE_ORDER_MARK.size(); --matched) {
        input.unget();
    }
}

} // namespace VexoReaders_Impl
