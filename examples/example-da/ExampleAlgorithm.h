#ifndef ZEL_EXAMPLE_EXAMPLEALGORITHM_H
#define ZEL_EXAMPLE_EXAMPLEALGORITHM_H

#include <condition_variable>
#include <cstddef>
#include <mutex>

#include <zel/ZelCallback.h>

namespace Zel {
class ZelConnector;
}

// A diagnostic algorithm that diagnoses nothing: it counts the readings the
// data source plays and waits for the end of the scenario. In lock-step play
// it answers each reading with an empty command record, which lets the data
// source play on.
class ExampleAlgorithm : public Zel::ZelCallback {
public:
    void processData(const Zel::ZelData* record) override;

    // Set once, before the algorithm reports DA_READY.
    void answerReadingsThrough(Zel::ZelConnector* connector) { m_answers = connector; }

    // Blocks until the data source has ended the scenario; returns the number
    // of readings seen.
    std::size_t awaitScenarioEnd();

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_scenarioEnded = false;
    std::size_t m_readings = 0;
    Zel::ZelConnector* m_answers = nullptr;
};

#endif
