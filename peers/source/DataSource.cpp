#include "peers/source/DataSource.h"

#include <iostream>
#include <thread>

#include "peers/common/ReadinessMarker.h"
#include "peers/common/ScenarioFile.h"
#include "peers/common/StatusRecord.h"
#include "peers/common/StopSignal.h"
#include <zel/CommandData.h>
#include <zel/ConnectorFactory.h>
#include <zel/ErrorData.h>
#include <zel/ScenarioStatusData.h>
#include <zel/SensorData.h>
#include <zel/ZelException.h>

namespace {

// A record that could not reach every peer: the run cannot be trusted.
struct LostRecord {
    std::string content;
};

// Lock-step play cannot go on: the algorithm did not answer a reading.
struct Unanswered {
    std::string message;
};

// An algorithm ends its answer to a reading with a command record without
// commands.
bool isAnswerEnd(const Zel::CommandData& command) { return command.getCommands().empty(); }

const RecordInbox::Clock::time_point FOREVER = RecordInbox::Clock::time_point::max();
const std::chrono::milliseconds FAST_PLAY_SETTLING(500);

} // namespace

int DataSource::run() {
    try {
        m_connector.reset(Zel::ConnectorFactory::getSDSConnector(&m_inbox));
    } catch (const Zel::ZelException& e) {
        std::cerr << "scenario-data-source: " << e.what() << std::endl;
        return 1;
    }
    std::cout << ReadinessMarker::SDS_LISTENING << std::endl;
    try {
        if (!awaitRecorder() || !receiveScenario()) {
            return StopSignal::raised() ? 0 : 1;
        }
        if (!play()) {
            return 0;
        }
        return awaitTermination() ? 0 : 1;
    } catch (const LostRecord& lost) {
        std::cerr << "scenario-data-source: a peer did not get: " << lost.content << std::endl;
        return 1;
    } catch (const Unanswered& unanswered) {
        // The error record ends the recording, which tells why: the run's end
        // is the recorder's, not this process's.
        const Zel::ErrorData error(playTime(), unanswered.message);
        m_connector->sendMessage(&error);
        std::cerr << "scenario-data-source: " << unanswered.message << std::endl;
        return 0;
    }
}

bool DataSource::awaitRecorder() {
    while (std::unique_ptr<Zel::ZelData> record = m_inbox.next(FOREVER)) {
        if (isStatus(record.get(), Zel::ScenarioStatusData::SR_READY)) {
            // The algorithm is not connected yet; only its send fails.
            const Zel::ScenarioStatusData awaiting(Zel::ScenarioStatusData::SDS_AWAITING_DA);
            m_connector->sendMessage(&awaiting);
            return true;
        }
    }
    return false;
}

// The loader's hand-over and the algorithm's DA_READY, in either order. Until
// the description closes the hand-over, readings, commands and injections
// belong to the time line: the algorithm is started only once the data
// source reports the scenario received.
bool DataSource::receiveScenario() {
    while (!m_description || !m_algorithmReady) {
        std::unique_ptr<Zel::ZelData> record = m_inbox.next(FOREVER);
        if (!record) {
            return false;
        }
        if (isStatus(record.get(), Zel::ScenarioStatusData::DA_READY)) {
            // DA_READY reaches us through the recorder and can overtake our
            // accepting the algorithm's own connection, to which nothing could
            // be sent yet: give the accept a moment.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            m_algorithmReady = true;
        } else if (auto error = dynamic_cast<const Zel::ErrorData*>(record.get())) {
            std::cerr << "scenario-data-source: the scenario arrived damaged: " << error->getError() << std::endl;
            return false;
        } else if (auto description = dynamic_cast<Zel::ScenarioData*>(record.get())) {
            record.release();
            m_description.reset(description);
            std::cout << ReadinessMarker::SDS_SCENARIO_RECEIVED << std::endl;
        } else if (!m_description && !dynamic_cast<const Zel::ScenarioStatusData*>(record.get())) {
            m_timeline.push_back(std::move(record));
        }
    }
    return true;
}

// False when the algorithm terminated or a stop signal came before the end.
bool DataSource::play() {
    std::cout << ReadinessMarker::SDS_PLAYING << std::endl;
    m_start = Zel::ZelData::currentTime();
    // Stamped with the start of play: the time line's stamps count from it.
    m_description->timestamp = m_start;
    send(*m_description);
    const Clock::time_point startedAt = Clock::now();
    std::int64_t end = m_description->scenarioLength;
    for (const std::unique_ptr<Zel::ZelData>& entry : m_timeline) {
        end = std::max(end, entry->timestamp);
    }
    auto playUntil = [&](std::int64_t offset) {
        const Clock::time_point due = startedAt + std::chrono::milliseconds(offset);
        while (!m_algorithmTerminated && !StopSignal::raised() && (!m_fast && Clock::now() < due)) {
            if (std::unique_ptr<Zel::ZelData> record = m_inbox.next(due)) {
                handleDuringPlay(*record);
            }
        }
        m_offset = offset;
        return !m_algorithmTerminated && !StopSignal::raised();
    };
    for (const std::unique_ptr<Zel::ZelData>& entry : m_timeline) {
        if (!playUntil(entry->timestamp)) {
            return false;
        }
        std::unique_ptr<Zel::ZelData> copy(entry->clone());
        copy->timestamp = m_start + entry->timestamp;
        send(*copy);
        if (m_fast && dynamic_cast<const Zel::SensorData*>(copy.get()) && !awaitAnswer(entry->timestamp)) {
            return false;
        }
        // Commands the algorithm sent meanwhile are passed on in order.
        while (std::unique_ptr<Zel::ZelData> record = m_inbox.next(Clock::now())) {
            handleDuringPlay(*record);
        }
    }
    if (!playUntil(end) || (m_fast && !settle())) {
        return false;
    }
    sendStatus(Zel::ScenarioStatusData::SDS_ENDED);
    return true;
}

// Fast play leaves the peers no time between records, so the oracle's answer
// to a late fault injection would race the algorithm's termination to the
// recorder, which stops at the latter. The peers get a moment to answer
// before the end.
bool DataSource::settle() {
    const Clock::time_point until = Clock::now() + FAST_PLAY_SETTLING;
    while (!m_algorithmTerminated && !StopSignal::raised() && Clock::now() < until) {
        if (std::unique_ptr<Zel::ZelData> record = m_inbox.next(until)) {
            handleDuringPlay(*record);
        }
    }
    return !m_algorithmTerminated && !StopSignal::raised();
}

// Commands the algorithm sends before it ends its answer are carried out at
// the reading's time, as they come on the same connection before the end.
bool DataSource::awaitAnswer(std::int64_t offset) {
    const Clock::time_point deadline = Clock::now() + m_answerWait;
    m_answered = false;
    while (!m_answered && !m_algorithmTerminated && !StopSignal::raised()) {
        std::unique_ptr<Zel::ZelData> record = m_inbox.next(deadline);
        if (record) {
            handleDuringPlay(*record);
        } else if (!StopSignal::raised()) {
            throw Unanswered{"the diagnostic algorithm did not answer the reading at " + std::to_string(offset) +
                             " ms within " + std::to_string(m_answerWait.count()) +
                             " s; lock-step play needs an algorithm that ends its answer to each reading with an "
                             "empty command record"};
        }
    }
    return !m_algorithmTerminated && !StopSignal::raised();
}

bool DataSource::awaitTermination() {
    const Clock::time_point deadline = Clock::now() + m_terminationWait;
    while (!m_algorithmTerminated) {
        std::unique_ptr<Zel::ZelData> record = m_inbox.next(deadline);
        if (!record) {
            if (StopSignal::raised()) {
                return true;
            }
            const std::string text = "DA did not terminate within " + std::to_string(m_terminationWait.count()) +
                                     " s after the scenario's end";
            const Zel::ErrorData error(Zel::ZelData::currentTime(), text);
            m_connector->sendMessage(&error);
            std::cerr << "scenario-data-source: " << text << std::endl;
            return false;
        }
        handleDuringPlay(*record);
    }
    return true;
}

void DataSource::handleDuringPlay(const Zel::ZelData& record) {
    if (isStatus(&record, Zel::ScenarioStatusData::DA_ENDED)) {
        m_algorithmTerminated = true;
    } else if (auto command = dynamic_cast<const Zel::CommandData*>(&record)) {
        if (isAnswerEnd(*command)) {
            m_answered = true;
            return;
        }
        // The testbed carries the command out; the recorder logs it, and the
        // oracle learns it, as a command of the data source.
        const Zel::CommandData executed(playTime(), command->getCommands());
        send(executed);
    }
}

// Fast play runs on the time line's own clock.
std::int64_t DataSource::playTime() const { return m_fast ? m_start + m_offset : Zel::ZelData::currentTime(); }

void DataSource::send(const Zel::ZelData& record) {
    if (!m_connector->sendMessage(&record)) {
        throw LostRecord{contentOf(record)};
    }
}

void DataSource::sendStatus(const std::string& status) { send(Zel::ScenarioStatusData(playTime(), status)); }
