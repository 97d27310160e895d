/*
 * Holds its own copy of the message; what() returns a pointer into it, valid while the exception
 * lives.
 */
#include "ZelException.h"

namespace Zel {

ZelException::ZelException(const std::string& message) : m_message(message) {}

ZelException::ZelException(const char* message) : m_message(message) {}

const char* ZelException::what() const { return m_message.c_str(); }

} // namespace Zel
