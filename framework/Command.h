#ifndef ZEL_COMMAND_H
#define ZEL_COMMAND_H

#include "Value.h"

#include <memory>

namespace Zel {

// Sets the named actuator to a value; the command owns a clone of the value.
class Command {
public:
    Command(const std::string& id, const Value* value);
    // Takes the value over instead of cloning it.
    Command(std::string&& id, std::unique_ptr<const Value> value);
    Command(const Command& other);
    Command(Command&& other) noexcept = default;
    Command& operator=(const Command& other);
    Command& operator=(Command&& other) noexcept = default;
    ~Command() = default;

    std::string getCommandID() const { return m_id; }
    const Value* getValue() const { return m_value.get(); }

    bool operator==(const Command& other) const;
    // By identifier, then by the text of the value.
    bool operator<(const Command& other) const;

    std::ostream& put(std::ostream& out) const;

private:
    std::string m_id;
    std::unique_ptr<const Value> m_value;
};

std::ostream& operator<<(std::ostream& out, const Command& command);

} // namespace Zel

#endif
