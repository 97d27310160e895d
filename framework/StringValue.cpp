/*
 * Holds a string value: the constructors copy or move the text in, and put writes it between
 * single quotes.
 */
#include "StringValue.h"

namespace Zel {

StringValue::StringValue(const char* value) : m_value(value) {}

StringValue::StringValue(const std::string& value) : m_value(value) {}

StringValue::StringValue(std::string&& value) : m_value(std::move(value)) {}

StringValue::StringValue(const std::string* value) : m_value(*value) {}

std::ostream& StringValue::put(std::ostream& out) const { return out << '\'' << m_value << '\''; }

StringValue* StringValue::clone() const { return new StringValue(*this); }

} // namespace Zel
