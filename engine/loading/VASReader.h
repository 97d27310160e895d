#pragma once

#include <string>

#include "loading/ScenarioElement.h"
#include "loading/ScenarioReader.h"

namespace VexoReaders_Impl {

// Reader of ASCII scenario files: one timed OBSERVE, COMMAND, RESET or STEP per line.
class VASReader : public VexoReaders::ScenarioReader {
public:
    using ScenarioReader::ScenarioReader;

    double getTelemetry(double time) override;
    // False at end of file, and for a stream that failed before it.
    bool hasMoreTelemetry() override { return m_input.good(); }

    // False at end of file and for comment lines.
    bool readScenarioLine(ScenarioElement& element);
    void handleToken(ScenarioElement& element, unsigned index, const std::string& token) const;
    void handleScenarioElement(const ScenarioElement& element);

private:
    void observe(const ScenarioElement& element, const std::string& prefix);
    void command(const ScenarioElement& element, const std::string& prefix);
    void resetState(const ScenarioElement& element, const std::string& prefix);
    void readFailure() const;

    // The time of the newest element read by any call.
    double m_latest = 0.0;
    bool m_atStart = true;
};

} // namespace VexoReaders_Impl
