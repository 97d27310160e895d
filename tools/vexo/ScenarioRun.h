#pragma once

#include <ostream>
#include <string>

namespace VexoAPI {
class Vexo;
}

namespace VexoTools {

// Diagnoses a whole scenario file through the engine facade and prints the diagnosis, as text or
// JSON, at the end or after every scenario time.
class ScenarioRun {
public:
    struct Options {
        std::string model;
        std::string harness;
        // "-" reads standard input.
        std::string scenario;
        bool json = false;
        bool everyStep = false;
        // "" discards the engine trace.
        std::string trace;
        // A one-line display on the error stream, for terminals only.
        bool progress = false;
    };

    ScenarioRun(Options options, std::ostream& out, std::ostream& err);

    // Throws std::runtime_error carrying the reader's or the engine's message. False when the
    // last search stopped at a limit (a warning on the error stream names it).
    bool execute();

private:
    void refuseTraceOverInput() const;
    bool searchComplete(const VexoAPI::Vexo& vexo) const;
    void afterStep(const VexoAPI::Vexo& vexo, double time);
    void printDiagnosis(const VexoAPI::Vexo& vexo, double time, bool withTime);
    void showProgress(const VexoAPI::Vexo& vexo, double time);
    // The last time named in the scenario file, or a negative number when it cannot be known.
    double lastScenarioTime() const;

    Options m_options;
    std::ostream& m_out;
    std::ostream& m_err;
    double m_lastTime = -1.0;
};

} // namespace VexoTools
