#ifndef ZEL_SCENARIOCLOCK_H
#define ZEL_SCENARIOCLOCK_H

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include <zel/ZelData.h>

// Decides the time each received record is recorded with, and when it is
// written. By default a record keeps the receive time it was stamped with and
// is written at once. In lock-step play the data source's records keep their own stamps
// (the scenario time it played them at), and the algorithm's records take the
// time of the reading they answer: an algorithm ends its answer to each
// reading with an empty command record, so what it sends between two such
// records answers the oldest reading not yet answered. An answer that
// overtakes the data source's copy of its reading is held until that copy is
// recorded. Records of the other roles take the data source's latest time.
class ScenarioClock {
public:
    explicit ScenarioClock(bool lockStep) : m_lockStep(lockStep) {}
    bool lockStep() const { return m_lockStep; }

    // The records now ready to be written, stamped, in the order to write
    // them.
    std::vector<std::unique_ptr<Zel::ZelData>> take(std::unique_ptr<Zel::ZelData> record);

private:
    void fromSource(std::unique_ptr<Zel::ZelData> record, std::vector<std::unique_ptr<Zel::ZelData>>& ready);
    void fromAlgorithm(std::unique_ptr<Zel::ZelData> record, std::vector<std::unique_ptr<Zel::ZelData>>& ready);
    // Stamps an algorithm's record with the reading it answers.
    void answer(std::unique_ptr<Zel::ZelData> record, std::vector<std::unique_ptr<Zel::ZelData>>& ready);
    void atLatest(std::unique_ptr<Zel::ZelData> record, std::vector<std::unique_ptr<Zel::ZelData>>& ready);
    void release(std::vector<std::unique_ptr<Zel::ZelData>>& ready);
    std::int64_t latest() const;

    const bool m_lockStep;
    std::optional<std::int64_t> m_sourceTime;
    bool m_sourceEnded = false;
    // Times of readings recorded but not yet answered, oldest first.
    std::deque<std::int64_t> m_unanswered;
    std::vector<std::unique_ptr<Zel::ZelData>> m_held;
};

#endif
