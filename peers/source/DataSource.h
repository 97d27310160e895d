#ifndef ZEL_PEERS_DATASOURCE_H
#define ZEL_PEERS_DATASOURCE_H

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "peers/common/RecordInbox.h"
#include <zel/ScenarioData.h>
#include <zel/ZelConnector.h>

// The data source role. Once the recorder is ready it reports
// SDS_AWAITING_DA, takes the scenario the loader hands over (the time line,
// closed by the description), and plays it as soon as the algorithm
// reports DA_READY: readings and commands to the algorithm and the
// recorder, fault injections to the recorder, the algorithm's commands passed
// on as its own. Played fast, it plays in lock step on the scenario's own
// clock: after each reading it waits for the algorithm to end its answer (an
// empty command record) before playing on, and stamps everything with the
// scenario time it plays. After the time line (and, when played fast, a
// moment for the peers' last answers) it sends SCENARIO_ENDED and waits for
// DA_TERMINATED; an algorithm that does not terminate, or in lock step does
// not answer a reading, in time gets an error record, which ends the
// recording.
class DataSource {
public:
    DataSource(bool fast, std::chrono::seconds terminationWait, std::chrono::seconds answerWait)
        : m_fast(fast), m_terminationWait(terminationWait), m_answerWait(answerWait) {}

    // The process's exit status; failures are written to the error stream.
    int run();

private:
    using Clock = RecordInbox::Clock;

    bool awaitRecorder();
    bool receiveScenario();
    bool play();
    bool settle();
    // False when the algorithm terminated or a stop signal came first.
    bool awaitAnswer(std::int64_t offset);
    bool awaitTermination();
    // Acts on a record arriving while the scenario plays.
    void handleDuringPlay(const Zel::ZelData& record);
    std::int64_t playTime() const;
    void send(const Zel::ZelData& record);
    void sendStatus(const std::string& status);

    const bool m_fast;
    const std::chrono::seconds m_terminationWait;
    const std::chrono::seconds m_answerWait;
    RecordInbox m_inbox;
    std::unique_ptr<Zel::ZelConnector> m_connector;
    std::unique_ptr<Zel::ScenarioData> m_description;
    std::vector<std::unique_ptr<Zel::ZelData>> m_timeline;
    bool m_algorithmReady = false;
    bool m_algorithmTerminated = false;
    bool m_answered = false;
    // Wall time of offset 0, and the offset played last.
    std::int64_t m_start = 0;
    std::int64_t m_offset = 0;
};

#endif
