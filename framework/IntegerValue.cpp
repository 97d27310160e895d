/*
 * An integer value that writes itself as decimal digits and clones by copy.
 */
#include "IntegerValue.h"

namespace Zel {

IntegerValue::IntegerValue(int value) : m_value(value) {}

std::ostream& IntegerValue::put(std::ostream& out) const { return out << m_value; }

IntegerValue* IntegerValue::clone() const { return new IntegerValue(*this); }

} // namespace Zel
