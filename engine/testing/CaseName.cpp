#include "testing/CaseName.h"

#include <cctype>

namespace {

// Long enough to tell cases apart at a glance; the position keeps names unique.
constexpr std::size_t WORDS_KEPT = 40;

} // namespace

std::string caseName(std::size_t index, const std::string& text) {
    std::string words;
    bool wordStart = true;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Only ASCII letters and digits may appear in a test's name.
        if (byte >= 0x80 || !std::isalnum(byte)) {
            wordStart = true;
            continue;
        }
        if (words.size() == WORDS_KEPT) {
            break;
        }
        words += wordStart ? static_cast<char>(std::toupper(byte)) : c;
        wordStart = false;
    }
    return std::to_string(index) + (words.empty() ? "" : "_" + words);
}
