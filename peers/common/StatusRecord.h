#ifndef ZEL_PEERS_STATUSRECORD_H
#define ZEL_PEERS_STATUSRECORD_H

#include <string>

#include <zel/ScenarioStatusData.h>
#include <zel/ZelData.h>

// Whether the record is a scenario status with the given status.
inline bool isStatus(const Zel::ZelData* record, const std::string& status) {
    auto statusRecord = dynamic_cast<const Zel::ScenarioStatusData*>(record);
    return statusRecord && statusRecord->getStatus() == status;
}

#endif
