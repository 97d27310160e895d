#ifndef ZEL_LITERAL_H
#define ZEL_LITERAL_H

#include "Value.h"

namespace Zel {

// A "name = value" pair of borrowed pointers: it frees neither.
class Literal {
public:
    Literal(const std::string* id, const Value* value) : m_id(id), m_value(value) {}

    const std::string* getId() const { return m_id; }
    const Value* getValue() const { return m_value; }

private:
    const std::string* m_id;
    const Value* m_value;
};

std::ostream& operator<<(std::ostream& out, const Literal* literal);

} // namespace Zel

#endif
