#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "peers/da/SignalMapping.h"

namespace VexoAPI {
class Diagnosis;
class FaultCandidate;
class Vexo;
} // namespace VexoAPI

namespace VexoTools {

// Predicts the outputs of a model under given commands and mode changes, with the engine's filter on
// the one most probable candidate, and writes them as a scenario of record lines: readings every
// step with noise within the harness's output noise, the commands and the fault
// injections. A mode change restarts the engine from the predicted mode and state with the faulted
// component in its new location, so the harness must be in the text format.
class ScenarioSimulation {
public:
    struct Event {
        double time;
        // "COMPONENT.MODE" for a mode change, the model command's name for a command.
        std::string name;
    };
    struct Options {
        std::string model;
        std::string harness;
        double until = 0.0;
        double step = 1.0;
        std::vector<Event> faults;
        std::vector<Event> commands;
        unsigned seed = 0;
        // "" writes model names.
        std::string mapping;
    };

    // Throws std::runtime_error on a bad harness, event or engine error, and from execute() on a
    // fault that is not one of the model's fault modes, before writing anything.
    ScenarioSimulation(Options options, std::ostream& out);
    void execute();

private:
    struct HarnessText {
        std::vector<std::string> lines;
        std::map<std::string, double> outputNoise;
        // Otherwise the noise is a share of the value, as the engine reads it by default.
        bool constantNoise = false;
    };
    // The engine in use, started at `start` in scenario time and last stepped at `at`.
    struct Engine {
        std::unique_ptr<VexoAPI::Vexo> vexo;
        std::unique_ptr<VexoAPI::Diagnosis> predicted;
        double start;
        double at;
    };
    static HarnessText readHarness(const std::string& fileName);
    void checkFaults() const;
    std::vector<double> faultTimes(double from, double to) const;
    void stepTo(Engine& engine, double time) const;
    void restart(Engine& engine, double time, const std::string& harness) const;
    std::string restartHarness(const VexoAPI::FaultCandidate& predicted, const std::vector<Event>& changes) const;
    void writeDescription() const;
    void writeEventsAt(double from, double to) const;
    void writeReading(double time, const VexoAPI::FaultCandidate& predicted);
    double noisy(double value, double noise);

    Options m_options;
    std::ostream& m_out;
    HarnessText m_harness;
    SignalMapping m_mapping;
    std::mt19937_64 m_noise;
};

} // namespace VexoTools
