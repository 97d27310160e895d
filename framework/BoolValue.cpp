/*
 * Holds one bool, prints it as lowercase true or false, and clones by copy.
 */
#include "BoolValue.h"

namespace Zel {

BoolValue::BoolValue(bool value) : m_value(value) {}

std::ostream& BoolValue::put(std::ostream& out) const { return out << (m_value ? "true" : "false"); }

BoolValue* BoolValue::clone() const { return new BoolValue(*this); }

} // namespace Zel
