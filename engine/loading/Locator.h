#pragma once

#include <string>

namespace VexoReaders_Impl {

// Where the parser stands in its document, for messages that name the place.
class Locator {
public:
    virtual ~Locator() = default;
    // "file:line", the line of the last character read.
    virtual std::string where() const = 0;
};

} // namespace VexoReaders_Impl
