#ifndef ZEL_PEERS_VEXOALGORITHM_H
#define ZEL_PEERS_VEXOALGORITHM_H

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "api/Vexo.h"
#include "peers/da/SignalMapping.h"
#include <zel/ZelData.h>

namespace Zel {
class CommandData;
class SensorData;
} // namespace Zel

// A diagnostic algorithm on the engine: turns the records of a run into
// model commands and observations, steps the engine at each reading's time
// and answers with the records to send: a diagnosis and a profiling figure
// after each reading, an error record for a record the engine refused, and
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
    std::vector<std::unique_ptr<Zel::ZelData>> react(const Zel::ZelData& record);
    std::vector<std::unique_ptr<Zel::ZelData>> takeReading(const Zel::SensorData& reading);
    void takeCommand(const Zel::CommandData& command);
    // Seconds of scenario time of a record's stamp.
    double scenarioTime(std::int64_t stamp);
    std::unique_ptr<Zel::ZelData> diagnosis(std::int64_t stamp, double time) const;
    std::unique_ptr<Zel::ZelData> profiling(std::int64_t stamp) const;

    const SignalMapping& m_mapping;
    MemoryProbe m_memory;
    VexoAPI::Vexo m_vexo;
    std::optional<std::int64_t> m_start;
    double m_lastStep = -1.0;
    bool m_terminated = false;
    bool m_endAnswers = false;
};

#endif
