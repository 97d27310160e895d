/*
 * Declares the interface through which a parser reports problems at three levels of severity, each
 * carrying a standard exception, plus a reset.
 */
#pragma once

#include <exception>

namespace VexoReaders_Impl {

// Receives the parser's errors.
class ErrorHandler {
public:
    virtual ~ErrorHandler() = default;
    virtual void error(const std::exception& exception) = 0;
    virtual void fatalError(const std::exception& exception) = 0;
    virtual void warning(const std::exception& exception) = 0;
    virtual void resetErrors() = 0;
};

} // namespace VexoReaders_Impl
