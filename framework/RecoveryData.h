/*
 * Declares the recovery record: a ZelData that carries faults, commands, a cost and free-text
 * notes, with clone and put to copy and print it.
 */
#ifndef ZEL_RECOVERYDATA_H
#define ZEL_RECOVERYDATA_H

#include "CommandSet.h"
#include "FaultSet.h"
#include "ZelData.h"

namespace Zel {

class RecoveryData : public ZelData {
public:
    RecoveryData(const FaultSet& faults, const CommandSet& commands, double cost, const std::string& notes);
    RecoveryData(std::int64_t ts, const FaultSet& faults, const CommandSet& commands, double cost,
                 const std::string& notes);
    RecoveryData(std::int64_t ts, FaultSet&& faults, CommandSet&& commands, double cost, std::string&& notes);

    RecoveryData* clone() const override;
    std::ostream& put(std::ostream& out) const override;

    const FaultSet& getFaults() const { return m_faults; }
    const CommandSet& getCommands() const { return m_commands; }
    double getCost() const { return m_cost; }
    // Returns a copy of the notes, while the set getters return references that last only as long
    // as the record.
    std::string getNotes() const { return m_notes; }

private:
    FaultSet m_faults;
    CommandSet m_commands;
    double m_cost;
    std::string m_notes;
};

} // namespace Zel

#endif
