#ifndef ZEL_PEERS_VEXOALGORITHM_H
#define ZEL_PEERS_VEXOALGORITHM_H

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "api/Vexo.h"
#include "peers/da/SignalMapping.h"
#include <zel/FaultSet.h>
#include <zel/ZelData.h>

namespace Zel {
class CommandData;
class SensorData;
} // namespace Zel

// A diagnostic algorithm on the engine: turns the records of a run into
// model commands and observations, steps the engine at each reading's time
// and answers with the records to send: a diagnosis and a profiling figure
// after each reading, the command systemAction = 'ABORT' once, at the first
// reading whose most probable candidate holds a fault the mapping says calls
// for an abort, an error record for a record the engine refused, and
// DA_TERMINATED once the scenario has ended.
class VexoAlgorithm {
public:
    // Peak heap use in bytes, when it is known.
    using MemoryProbe = std::function<std::optional<std::uint64_t>()>;

    VexoAlgorithm(const SignalMapping& mapping, MemoryProbe memory);

    // In lock-step play each answer to a reading ends with an empty command
    // record, stamped with the reading's time, which lets the data source
    // play on.
    void endAnswers() { m_endAnswers = true; }

    // An exception of the engine is answered with an error record.
    std::vector<std::unique_ptr<Zel::ZelData>> handle(const Zel::ZelData& record);
    bool terminated() const { return m_terminated; }

private:
    // A candidate's share of the probability of all candidates.
    struct Weight {
        double share = 0.0;
        bool callsForAbort = false;
    };
    using Weights = std::map<Zel::FaultSet, Weight>;

    std::vector<std::unique_ptr<Zel::ZelData>> react(const Zel::ZelData& record);
    std::vector<std::unique_ptr<Zel::ZelData>> takeReading(const Zel::SensorData& reading);
    void takeCommand(const Zel::CommandData& command);
    // Seconds of scenario time of a record's stamp.
    double scenarioTime(std::int64_t stamp);
    Weights weigh(const VexoAPI::Diagnosis& result) const;
    std::unique_ptr<Zel::ZelData> diagnosis(std::int64_t stamp, double time, const VexoAPI::Diagnosis& result,
                                            const Weights& weights) const;
    static bool topCallsForAbort(const Weights& weights);
    std::unique_ptr<Zel::ZelData> profiling(std::int64_t stamp) const;

    const SignalMapping& m_mapping;
    MemoryProbe m_memory;
    VexoAPI::Vexo m_vexo;
    std::optional<std::int64_t> m_start;
    double m_lastStep = -1.0;
    bool m_terminated = false;
    bool m_endAnswers = false;
    bool m_aborted = false;
};

#endif
