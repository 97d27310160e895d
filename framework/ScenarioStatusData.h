/*
 * Declares the scenario status record and the fixed status names such a record may hold.
 */
#ifndef ZEL_SCENARIOSTATUSDATA_H
#define ZEL_SCENARIOSTATUSDATA_H

#include "ZelData.h"

namespace Zel {

// A step of the scenario's life; any status outside the table reads UNKNOWN.
class ScenarioStatusData : public ZelData {
public:
    // These texts are what put writes after the scenarioStatus head.
    static const std::string SDS_AWAITING_DA;
    static const std::string DA_READY;
    static const std::string SR_READY;
    static const std::string STARTED;
    static const std::string SDS_ENDED;
    static const std::string DA_ENDED;
    static const std::string UNKNOWN;

    explicit ScenarioStatusData(const std::string& status);
    ScenarioStatusData(std::int64_t ts, const std::string& status);

    ScenarioStatusData* clone() const override;
    std::ostream& put(std::ostream& out) const override;

    // Returns a copy, so the text stays valid after the record is gone.
    std::string getStatus() const { return m_status; }

private:
    static const std::string& known(const std::string& status);

    std::string m_status;
};

} // namespace Zel

#endif
