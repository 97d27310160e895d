/*
 * Handles records under one mutex: sensor readings are counted and, once a connector is set,
 * answered with an empty command record at the reading's timestamp. A scenario-ended status sets
 * the flag and wakes awaitScenarioEnd, whose predicate wait also returns if the end came before it
 * was called.
 */
#include "ExampleAlgorithm.h"

#include <zel/CommandData.h>
#include <zel/ScenarioStatusData.h>
#include <zel/SensorData.h>
#include <zel/ZelConnector.h>

void ExampleAlgorithm::processData(const Zel::ZelData* record) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (dynamic_cast<const Zel::SensorData*>(record)) {
        ++m_readings;
        if (m_answers != nullptr) {
            const Zel::CommandData answered(record->timestamp, Zel::CommandSet());
            m_answers->sendMessage(&answered);
        }
    } else if (auto status = dynamic_cast<const Zel::ScenarioStatusData*>(record)) {
        if (status->getStatus() == Zel::ScenarioStatusData::SDS_ENDED) {
            m_scenarioEnded = true;
            m_ended.notify_all();
        }
    }
}

std::size_t ExampleAlgorithm::awaitScenarioEnd() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_ended.wait(lock, [this] { return m_scenarioEnded; });
    return m_readings;
}
