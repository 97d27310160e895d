#pragma once

#include <string>

namespace VexoReaders_Impl {

// Hints for the usual mistakes behind an ASCII reader's error, appended to its message.
class MessageHints {
public:
    // Empty, or " (hint: ...)" for an error met while reading a declaration of that kind.
    static std::string forDeclaration(const std::string& kind, const std::string& message);

private:
    static bool quotesDeclarationWord(const std::string& message);
};

} // namespace VexoReaders_Impl
