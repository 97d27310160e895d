/*
 * A command record pairs a timestamp with a CommandSet, copied, moved or built from one identifier
 * and value. Printing writes the command head, the set, a semicolon and a line end. The
 * single-command accessors read the first entry, returning an empty string or nullptr when the set
 * is empty.
 */
#include "CommandData.h"

namespace Zel {

CommandData::CommandData() : ZelData(0) {}

CommandData::CommandData(std::int64_t ts, const CommandSet& commands) : ZelData(ts), m_commands(commands) {}

CommandData::CommandData(std::int64_t ts, CommandSet&& commands) : ZelData(ts), m_commands(std::move(commands)) {}

CommandData::CommandData(const CommandSet& commands) : m_commands(commands) {}

CommandData::CommandData(std::int64_t ts, const std::string& commandID, Value* value) : ZelData(ts) {
    m_commands.emplace(commandID, value);
}

CommandData* CommandData::clone() const { return new CommandData(*this); }

std::ostream& CommandData::put(std::ostream& out) const {
    putHead(out, "command") << ' ';
    return m_commands.put(out) << ';' << std::endl;
}

std::string CommandData::getCommandID() const {
    return m_commands.empty() ? std::string() : m_commands.begin()->getCommandID();
}

const Value* CommandData::getCommandValue() const {
    return m_commands.empty() ? nullptr : m_commands.begin()->getValue();
}

} // namespace Zel
