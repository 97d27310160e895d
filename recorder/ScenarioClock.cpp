#include "recorder/ScenarioClock.h"

#include <algorithm>

#include <zel/CommandData.h>
#include <zel/ErrorData.h>
#include <zel/ScenarioStatusData.h>
#include <zel/SensorData.h>

using namespace Zel;

namespace {

bool isAcknowledgement(const ZelData& record) {
    auto command = dynamic_cast<const CommandData*>(&record);
    return command != nullptr && command->getCommands().empty();
}

bool hasStatus(const ZelData& record, const std::string& status) {
    auto statusRecord = dynamic_cast<const ScenarioStatusData*>(&record);
    return statusRecord != nullptr && statusRecord->getStatus() == status;
}

// Records after which nothing of the algorithm may wait any longer.
bool endsTheRun(const ZelData& record) {
    return hasStatus(record, ScenarioStatusData::DA_ENDED) || dynamic_cast<const ErrorData*>(&record) != nullptr;
}

} // namespace

std::vector<std::unique_ptr<ZelData>> ScenarioClock::take(std::unique_ptr<ZelData> record) {
    std::vector<std::unique_ptr<ZelData>> ready;
    if (!m_lockStep) {
        ready.push_back(std::move(record));
    } else if (record->source == "SDS") {
        fromSource(std::move(record), ready);
    } else if (record->source == "DA") {
        fromAlgorithm(std::move(record), ready);
    } else {
        atLatest(std::move(record), ready);
    }
    return ready;
}

void ScenarioClock::fromSource(std::unique_ptr<ZelData> record, std::vector<std::unique_ptr<ZelData>>& ready) {
    m_sourceTime = std::max(m_sourceTime.value_or(record->timestamp), record->timestamp);
    if (dynamic_cast<const SensorData*>(record.get()) != nullptr) {
        m_unanswered.push_back(record->timestamp);
    }
    m_sourceEnded = m_sourceEnded || hasStatus(*record, ScenarioStatusData::SDS_ENDED) || endsTheRun(*record);
    ready.push_back(std::move(record));
    std::vector<std::unique_ptr<ZelData>> held = std::move(m_held);
    m_held.clear();
    for (std::unique_ptr<ZelData>& answer : held) {
        fromAlgorithm(std::move(answer), ready);
    }
}

// The algorithm's statuses (DA_READY before the play) and whatever it sends
// after the scenario's end answer no reading: they take the latest time.
// Anything else with no reading left to answer has overtaken its reading.
void ScenarioClock::fromAlgorithm(std::unique_ptr<ZelData> record, std::vector<std::unique_ptr<ZelData>>& ready) {
    if (!m_unanswered.empty()) {
        answer(std::move(record), ready);
    } else if (endsTheRun(*record) || m_sourceEnded || dynamic_cast<const ScenarioStatusData*>(record.get())) {
        atLatest(std::move(record), ready);
    } else {
        m_held.push_back(std::move(record));
    }
}

void ScenarioClock::answer(std::unique_ptr<ZelData> record, std::vector<std::unique_ptr<ZelData>>& ready) {
    record->timestamp = m_unanswered.front();
    if (isAcknowledgement(*record)) {
        m_unanswered.pop_front();
    }
    ready.push_back(std::move(record));
}

// A record that ends the run first lets out what is held, with the latest
// time, so nothing is lost and the order of arrival is kept.
void ScenarioClock::atLatest(std::unique_ptr<ZelData> record, std::vector<std::unique_ptr<ZelData>>& ready) {
    if (endsTheRun(*record)) {
        release(ready);
    }
    record->timestamp = latest();
    ready.push_back(std::move(record));
}

void ScenarioClock::release(std::vector<std::unique_ptr<ZelData>>& ready) {
    for (std::unique_ptr<ZelData>& record : m_held) {
        record->timestamp = latest();
        ready.push_back(std::move(record));
    }
    m_held.clear();
}

std::int64_t ScenarioClock::latest() const { return m_sourceTime.value_or(ZelData::currentTime()); }
