/*
 * A command owns its value: the pointer constructor and both copy operations clone it, while the
 * unique_ptr constructor takes ownership. Equality and ordering compare identifiers first, then
 * hand over to the value's eq and lt. Printing writes the identifier, an equals sign and the
 * value.
 */
#include "Command.h"

namespace Zel {

// The value is dereferenced to clone it, so it must not be null.
Command::Command(const std::string& id, const Value* value) : m_id(id), m_value(value->clone()) {}

Command::Command(std::string&& id, std::unique_ptr<const Value> value)
    : m_id(std::move(id)), m_value(std::move(value)) {}

Command::Command(const Command& other) : m_id(other.m_id), m_value(other.m_value->clone()) {}

Command& Command::operator=(const Command& other) {
    if (this != &other) {
        m_id = other.m_id;
        m_value.reset(other.m_value->clone());
    }
    return *this;
}

bool Command::operator==(const Command& other) const { return m_id == other.m_id && m_value->eq(other.m_value.get()); }

bool Command::operator<(const Command& other) const {
    int order = m_id.compare(other.m_id);
    return order < 0 || (order == 0 && m_value->lt(other.m_value.get()));
}

std::ostream& Command::put(std::ostream& out) const {
    out << m_id << " = ";
    return m_value->put(out);
}

std::ostream& operator<<(std::ostream& out, const Command& command) { return command.put(out); }

} // namespace Zel
