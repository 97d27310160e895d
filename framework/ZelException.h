#ifndef ZEL_ZELEXCEPTION_H
#define ZEL_ZELEXCEPTION_H

#include <string>

namespace Zel {

// The one exception type of the framework library. It deliberately derives
// from nothing: callers catch it by its own type.
class ZelException {
public:
    explicit ZelException(const std::string& message);
    explicit ZelException(const char* message);
    virtual ~ZelException() = default;

    virtual const char* what() const;

private:
    std::string m_message;
};

} // namespace Zel

#endif
