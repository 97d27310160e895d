#ifndef ZEL_EXAMPLE_EXAMPLEALGORITHM_H
#define ZEL_EXAMPLE_EXAMPLEALGORITHM_H

#include <condition_variable>
#include <cstddef>
#include <mutex>

#include <zel/ZelCallback.h>

// A diagnostic algorithm that diagnoses nothing: it counts the readings the
// data source plays and waits for the end of the scenario.
class ExampleAlgorithm : public Zel::ZelCallback {
public:
    void processData(const Zel::ZelData* record) override;

    // Blocks until the data source has ended the scenario; returns the number
    // of readings seen.
    std::size_t awaitScenarioEnd();

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_scenarioEnded = false;
    std::size_t m_readings = 0;
};

#endif
