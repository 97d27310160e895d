#include "recorder/RecordCallback.h"

#include <memory>

#include <zel/ErrorData.h>
#include <zel/QuotedText.h>
#include <zel/ScenarioData.h>
#include <zel/ScenarioStatusData.h>
#include <zel/SensorData.h>
#include <zel/ZelConnector.h>
#include <zel/ZelData.h>

using namespace Zel;

void RecordCallback::processData(const ZelData* record) {
    std::unique_ptr<ZelData> copy(record->clone());
    if (!m_clock.lockStep()) {
        copy->timestamp = ZelData::currentTime();
    }
    auto* status = dynamic_cast<ScenarioStatusData*>(copy.get());
    auto* scenario = dynamic_cast<ScenarioData*>(copy.get());
    if (status != nullptr && status->getStatus() == ScenarioStatusData::DA_ENDED) {
        m_state.run = false;
    } else if (scenario != nullptr) {
        // The command line may hold quotes; the recording must read back.
        scenario->daName = QuotedText::escapeQuotes(m_state.daName);
        scenario->daVersion = QuotedText::escapeQuotes(m_state.daVersion);
        scenario->frameworkVersion = "ZEL10";
    } else if (dynamic_cast<ErrorData*>(copy.get()) != nullptr) {
        m_state.run = false;
    }
    // Sensor readings are only recorded: the algorithm has them from the
    // data source already.
    if (dynamic_cast<SensorData*>(copy.get()) == nullptr) {
        forward(copy.get());
    }
    for (const std::unique_ptr<ZelData>& stamped : m_clock.take(std::move(copy))) {
        if (m_state.outFile.is_open()) {
            stamped->put(m_state.outFile);
        }
    }
}

// A failed forward must not stop the recording.
void RecordCallback::forward(const ZelData* record) {
    ZelConnector* connector = m_state.connector;
    if (connector == nullptr) {
        return;
    }
    try {
        connector->sendMessage(record);
    } catch (...) {
    }
}
