#ifndef ZEL_COMMANDDATA_H
#define ZEL_COMMANDDATA_H

#include "CommandSet.h"
#include "ZelData.h"

namespace Zel {

class CommandData : public ZelData {
public:
    CommandData();
    CommandData(std::int64_t ts, const CommandSet& commands);
    CommandData(std::int64_t ts, CommandSet&& commands);
    explicit CommandData(const CommandSet& commands);
    // One command; the value is cloned and stays with the caller.
    CommandData(std::int64_t ts, const std::string& commandID, Value* value);

    CommandData* clone() const override;
    std::ostream& put(std::ostream& out) const override;

    const CommandSet& getCommands() const { return m_commands; }
    // Identifier and value of the first command in set order; empty and null without one.
    std::string getCommandID() const;
    const Value* getCommandValue() const;
    void setCommands(const CommandSet& commands) { m_commands = commands; }

private:
    CommandSet m_commands;
};

} // namespace Zel

#endif
