#ifndef ZEL_STRINGVALUE_H
#define ZEL_STRINGVALUE_H

#include "Value.h"

namespace Zel {

class StringValue : public Value {
public:
    explicit StringValue(const char* value);
    explicit StringValue(const std::string& value);
    explicit StringValue(std::string&& value);
    // Copies the pointed-to string; the pointer stays with the caller.
    explicit StringValue(const std::string* value);

    // Written between single quotes with nothing escaped.
    std::ostream& put(std::ostream& out) const override;
    StringValue* clone() const override;
    std::string get() const { return m_value; }

private:
    std::string m_value;
};

} // namespace Zel

#endif
