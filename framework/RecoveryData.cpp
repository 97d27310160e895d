/*
 * Builds and prints recovery records. The constructors copy or move in a fault set, a command set,
 * a cost and notes. put writes them after the 'recoveryInfo' head in that order, with the notes in
 * single quotes, and ends with a newline.
 */
#include "RecoveryData.h"

namespace Zel {

RecoveryData::RecoveryData(const FaultSet& faults, const CommandSet& commands, double cost, const std::string& notes)
    : m_faults(faults), m_commands(commands), m_cost(cost), m_notes(notes) {}

RecoveryData::RecoveryData(std::int64_t ts, const FaultSet& faults, const CommandSet& commands, double cost,
                           const std::string& notes)
    : ZelData(ts), m_faults(faults), m_commands(commands), m_cost(cost), m_notes(notes) {}

// The sets and the notes are moved in, so the caller's objects are left in a moved-from state.
RecoveryData::RecoveryData(std::int64_t ts, FaultSet&& faults, CommandSet&& commands, double cost, std::string&& notes)
    : ZelData(ts), m_faults(std::move(faults)), m_commands(std::move(commands)), m_cost(cost),
      m_notes(std::move(notes)) {}

RecoveryData* RecoveryData::clone() const { return new RecoveryData(*this); }

std::ostream& RecoveryData::put(std::ostream& out) const {
    putHead(out, "recoveryInfo") << " faults = ";
    m_faults.put(out) << ", commands = ";
    return m_commands.put(out) << ",  cost = " << m_cost << ", notes = '" << m_notes << "';" << std::endl;
}

} // namespace Zel
