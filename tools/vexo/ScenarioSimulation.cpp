/*
 * Produces a simulated testbed scenario by using the engine as a predictor and writing its
 * predicted outputs as records. The constructor validates the options and parses the text harness,
 * after which execute walks fixed time steps from 0 to the end, writing commands, fault injections
 * and one noisy sensor reading per step. The Engine value holds the current facade, its last
 * diagnosis, the absolute time the facade started at and the time it has reached. At each fault
 * time the facade is replaced by a fresh one whose harness starts every component in its predicted
 * mode, with the faulted ones in their new mode.
 */
#include "tools/vexo/ScenarioSimulation.h"

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "api/Vexo.h"
#include "model/Component.h"
#include "model/Location.h"
#include "model/NameService.h"
#include "model/Transition.h"
#include <zel/CommandData.h>
#include <zel/FaultInjectData.h>
#include <zel/ScenarioData.h>
#include <zel/SensorData.h>

namespace VexoTools {

namespace {

// The cast to unsigned char keeps std::tolower away from negative char values.
std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Rounding rather than truncating keeps a product that lands just below a whole number on that
// number.
std::int64_t milliseconds(double seconds) { return std::llround(seconds * 1000.0); }

// "COMPONENT.MODE" split at its last dot.
std::pair<std::string, std::string> componentAndMode(const std::string& change) {
    // Splitting at the last dot keeps dots inside component names, so "Pump.A.stuck" gives Pump.A
    // and stuck; a missing, leading or trailing dot is rejected.
    const std::size_t dot = change.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == change.size()) {
        throw std::runtime_error("A mode change is COMPONENT.MODE, not '" + change + "'");
    }
    return {change.substr(0, dot), change.substr(dot + 1)};
}

// Locations are named "Component.mode" or by the mode alone; harnesses name the mode.
std::string modeOf(const std::string& component, const std::string& location) {
    // With component Valve, "Valve.open" gives open, while "open" stays as it is.
    const std::string prefix = component + ".";
    return location.compare(0, prefix.size(), prefix) == 0 ? location.substr(prefix.size()) : location;
}

// The whole text must parse as a number: "3.5" becomes a number, while "3.5V" and the empty string
// stay text.
Zel::Value* valueOf(const std::string& text) {
    if (text == "true" || text == "false") {
        return Zel::Value::v(text == "true");
    }
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    return *end == '\0' && end != text.c_str() ? Zel::Value::v(number) : Zel::Value::v(text);
}

// The interval is open at from and closed at to, so an event that falls exactly on a step time
// belongs to the step ending there and is never picked up by two steps.
std::vector<ScenarioSimulation::Event> between(const std::vector<ScenarioSimulation::Event>& events, double from,
                                               double to) {
    std::vector<ScenarioSimulation::Event> found;
    std::copy_if(events.begin(), events.end(), std::back_inserter(found),
                 [&](const ScenarioSimulation::Event& event) { return event.time > from && event.time <= to; });
    return found;
}

std::unique_ptr<VexoAPI::Vexo> engineOn(const std::string& model, const std::string& harness) {
    auto vexo = std::make_unique<VexoAPI::Vexo>();
    vexo->setOutputStream("");
    vexo->loadModel(model);
    vexo->loadHarness(harness);
    return vexo;
}

// Self-loops are ignored; only a transition from another location with probability below one
// counts.
bool entersUnlikely(const VexoSystemModel::Location::TransitionList& transitions,
                    const VexoSystemModel::Location& target) {
    return std::any_of(transitions.begin(), transitions.end(), [&](const VexoSystemModel::Transition* transition) {
        return &transition->getTo() == &target && &transition->getFrom() != &target &&
               transition->getProbability() < 1.0;
    });
}

// Every location of the component is checked, through both its guarded and its unguarded
// transitions.
bool isFaultMode(const VexoSystemModel::Location& location) {
    const auto& locations = location.getComponent().getLocations();
    return std::any_of(locations.begin(), locations.end(), [&](const VexoSystemModel::Location* from) {
        return entersUnlikely(from->getGuardedTransitions(), location) ||
               entersUnlikely(from->getUnguardedTransitions(), location);
    });
}

// A directory of its own for the restart harnesses, gone with the simulation.
struct ScratchDirectory {
    ScratchDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexo-simulate-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place, so after the call the buffer holds the name of the
        // directory it created.
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("Cannot create a temporary directory");
        }
        path = pattern;
    }
    ~ScratchDirectory() {
        // The error code keeps the destructor from throwing when removal fails.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

} // namespace

ScenarioSimulation::ScenarioSimulation(Options options, std::ostream& out)
    : m_options(std::move(options)), m_out(out), m_noise(m_options.seed) {
    // The negated test also rejects a NaN step.
    if (!(m_options.step > 0.0) || m_options.until < 0.0) {
        throw std::runtime_error("The step must be positive and the end not negative");
    }
    // The harness must be text because its lines are parsed here and rewritten for every restart.
    if (std::filesystem::path(m_options.harness).extension() != ".vah") {
        throw std::runtime_error("Simulation needs a text harness (.vah): " + m_options.harness);
    }
    m_harness = readHarness(m_options.harness);
    if (!m_options.mapping.empty()) {
        m_mapping = SignalMapping::read(m_options.mapping);
    }
    for (const Event& fault : m_options.faults) {
        // The call is made only for its exception, so a malformed fault name fails before any
        // engine is built.
        componentAndMode(fault.name);
    }
}

ScenarioSimulation::HarnessText ScenarioSimulation::readHarness(const std::string& fileName) {
    std::ifstream in(fileName);
    if (!in) {
        throw std::runtime_error("Cannot read harness file " + fileName);
    }
    HarnessText harness;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string keyword, name;
        double deviation = 0.0;
        std::string value;
        // "OutputVariable NAME DEVIATION" records an output's noise, and "Parameter NoiseModel
        // constant" (case-insensitive) makes noise absolute rather than relative to the value;
        // every line is kept verbatim either way.
        if (words >> keyword >> name && keyword == "OutputVariable" && words >> deviation) {
            harness.outputNoise[name] = deviation;
        } else if (keyword == "Parameter" && lowerCase(name) == "noisemodel" && words >> value) {
            harness.constantNoise = lowerCase(value) == "constant";
        }
        harness.lines.push_back(line);
    }
    return harness;
}

void ScenarioSimulation::execute() {
    // With start 0 and reached time -1, the first step of the loop still steps the engine to time
    // 0.
    Engine engine{engineOn(m_options.model, m_options.harness), nullptr, 0.0, -1.0};
    checkFaults();
    writeDescription();
    ScratchDirectory scratch;
    // The small epsilon stops a quotient such as 9.9999999 from dropping the last step: with an
    // end of 1.0 and a step of 0.1, k runs from 0 to 10, giving eleven readings.
    const long steps = static_cast<long>(std::floor(m_options.until / m_options.step + 1e-9));
    double last = -1.0;
    for (long k = 0; k <= steps; ++k) {
        // Multiplying k by the step, instead of adding the step up, keeps rounding errors from
        // accumulating.
        const double time = static_cast<double>(k) * m_options.step;
        // Each mode change takes the state the old mode reached at its own time on into the new mode.
        for (const double at : faultTimes(last, time)) {
            stepTo(engine, at);
            restart(engine, at, scratch.path + "/restart.vah");
        }
        // A restart at exactly this time has already reached it.
        if (time > engine.at) {
            stepTo(engine, time);
        }
        writeEventsAt(last, time);
        writeReading(time, *(*engine.predicted)[0]);
        last = time;
    }
}

// Only a component's fault modes are injected: those a transition of probability below one enters.
void ScenarioSimulation::checkFaults() const {
    const VexoSystemModel::NameService& names = VexoSystemModel::NameService::getInstance();
    for (const Event& fault : m_options.faults) {
        const auto [name, mode] = componentAndMode(fault.name);
        std::ostringstream option;
        option << "--fault " << fault.time << ":" << fault.name << ": ";
        const VexoSystemModel::Component* component = names.findComponent(name, true, nullptr);
        if (component == nullptr) {
            throw std::runtime_error(option.str() + "the model has no component " + name);
        }
        const auto& locations = component->getLocations();
        const auto location = std::find_if(locations.begin(), locations.end(), [&](const auto* candidate) {
            // Comparing modes lets a location named either Comp.mode or just mode match.
            return modeOf(name, names.getName(*candidate)) == mode;
        });
        if (location == locations.end()) {
            throw std::runtime_error(option.str() + name + " has no mode " + mode);
        }
        if (!isFaultMode(**location)) {
            throw std::runtime_error(option.str() + mode + " is a nominal mode of " + name + ", not a fault");
        }
    }
}

std::vector<double> ScenarioSimulation::faultTimes(double from, double to) const {
    // The set sorts the times and merges duplicates, so faults sharing a time cause a single
    // restart, which applies all of them.
    std::set<double> times;
    for (const Event& fault : between(m_options.faults, from, to)) {
        times.insert(fault.time);
    }
    return {times.begin(), times.end()};
}

// Commands since the engine's last step go with the step that reaches them; the engine counts
// time from its own start.
void ScenarioSimulation::stepTo(Engine& engine, double time) const {
    for (const Event& command : between(m_options.commands, engine.at, time)) {
        // Commands are reported at the step's time rather than their own, relative to the engine's
        // start: after a restart at 2.5, stepping to 3.0 reports them at 0.5.
        engine.vexo->reportCommand(time - engine.start, command.name);
    }
    engine.vexo->step(time - engine.start);
    engine.predicted = engine.vexo->getDiagnosis();
    engine.at = time;
}

// A new engine starting at `time` in the predicted state with the mode changes of that time, at
// its first step: the outputs of the new mode with the state reached so far.
void ScenarioSimulation::restart(Engine& engine, double time, const std::string& harness) const {
    std::vector<Event> changes;
    // Exact equality holds because the times come from these same fault events.
    std::copy_if(m_options.faults.begin(), m_options.faults.end(), std::back_inserter(changes),
                 [time](const Event& fault) { return fault.time == time; });
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the new engine loads it.
    std::ofstream(harness) << restartHarness(*(*engine.predicted)[0], changes);
    // The old engine goes first: one facade at a time.
    engine.predicted.reset();
    engine.vexo.reset();
    engine.vexo = engineOn(m_options.model, harness);
    engine.start = time;
    // The first step, at offset zero, yields the outputs of the new mode from the state reached so
    // far.
    stepTo(engine, time);
}

// The harness with every component in its predicted location, the changed ones in their new
// location, and the state variables at their predicted values.
std::string ScenarioSimulation::restartHarness(const VexoAPI::FaultCandidate& predicted,
                                               const std::vector<Event>& changes) const {
    std::map<std::string, std::string> modes;
    for (const auto& [component, location] : predicted.getComponentModes().getLocations()) {
        modes[component] = modeOf(component, location);
    }
    for (const Event& change : changes) {
        // Changes are written after the predictions, so a faulted component's new mode replaces
        // its predicted one.
        modes[componentAndMode(change.name).first] = componentAndMode(change.name).second;
    }
    std::ostringstream text;
    for (const std::string& line : m_harness.lines) {
        std::istringstream words(line);
        std::string keyword, name, value, rest;
        words >> keyword >> name >> value;
        // Whatever follows the value is kept for state variables; Component lines are rewritten
        // with only their name and mode.
        std::getline(words, rest);
        if (keyword == "Component" && modes.count(name) != 0) {
            text << "Component " << name << " " << modes[name] << "\n";
        } else if (keyword == "StateVariable" && predicted.getVariableValues().count(name) != 0) {
            text << "StateVariable " << name << " " << predicted.getVariableValues().at(name) << rest << "\n";
        } else {
            text << line << "\n";
        }
    }
    return text.str();
}

void ScenarioSimulation::writeDescription() const {
    std::ostringstream notes;
    notes << "Simulated from " << std::filesystem::path(m_options.model).filename().string() << " with seed "
          << m_options.seed;
    for (const Event& fault : m_options.faults) {
        notes << ", " << fault.name << " at " << fault.time << " s";
    }
    // The scenario is named after the model file's stem with _simulated appended, and its length
    // is the end time in milliseconds.
    const std::string name = std::filesystem::path(m_options.model).stem().string() + "_simulated";
    Zel::ScenarioData(0, name, "Brisa", "", "", "", "", milliseconds(m_options.until), notes.str()).put(m_out);
}

// Commands and injections after the previous step up to this one, at their own times: commands
// before injections at one time.
void ScenarioSimulation::writeEventsAt(double from, double to) const {
    for (const Event& command : between(m_options.commands, from, to)) {
        // A command without a testbed mapping is written as NAME=true; the text after the first
        // equals sign is parsed by valueOf.
        const std::string key = m_mapping.testbedCommand(command.name).value_or(command.name + "=true");
        const std::size_t equals = key.find('=');
        // The record keeps a copy of the value.
        const std::unique_ptr<Zel::Value> value(valueOf(key.substr(equals + 1)));
        Zel::CommandData(milliseconds(command.time), key.substr(0, equals), value.get()).put(m_out);
    }
    for (const Event& fault : between(m_options.faults, from, to)) {
        const auto [component, mode] = componentAndMode(fault.name);
        // Component names pass through the mapping to the testbed's names, while modes are written
        // as given.
        Zel::FaultInjectData(milliseconds(fault.time), Zel::Fault(m_mapping.testbedComponent(component), mode), true)
            .put(m_out);
    }
}

// Outputs without a numeric prediction are read as predicted; values keep four decimals.
void ScenarioSimulation::writeReading(double time, const VexoAPI::FaultCandidate& predicted) {
    Zel::ValueMap readings;
    // Only outputs listed in the harness are read, and only when the prediction has a value for
    // them.
    for (const auto& [variable, deviation] : m_harness.outputNoise) {
        const auto value = predicted.getVariableValues().find(variable);
        if (value == predicted.getVariableValues().end()) {
            continue;
        }
        const std::string sensor = m_mapping.sensorOfVariable(variable).value_or(variable);
        char* end = nullptr;
        const double number = std::strtod(value->second.c_str(), &end);
        if (*end != '\0' || end == value->second.c_str()) {
            readings[sensor] = valueOf(value->second);
            continue;
        }
        readings[sensor] = Zel::Value::v(noisy(number, deviation));
    }
    Zel::SensorData(milliseconds(time), std::move(readings)).put(m_out);
}

// The harness's noise is the most a reading may stray before the engine calls it a disagreement:
// the noise is Gaussian with a third of it as deviation, drawn again beyond it, and rounded within it.
double ScenarioSimulation::noisy(double value, double noise) {
    // Relative noise of 0.05 at a value of 20 gives a bound of 1.0 and a deviation of about 0.333,
    // and draws beyond plus or minus 1.0 are drawn again.
    const double bound = m_harness.constantNoise ? noise : noise * std::fabs(value);
    // A zero bound, from zero noise or from a zero value under relative noise, returns the value
    // exactly.
    if (!(bound > 0.0)) {
        return value;
    }
    std::normal_distribution<double> draw(0.0, bound / 3.0);
    double offset = draw(m_noise);
    while (std::fabs(offset) > bound) {
        offset = draw(m_noise);
    }
    const double read = std::round((value + offset) * 1e4) / 1e4;
    // Rounding can overshoot the bound: with value 1.00004, bound 0.00004 and offset 0.00004,
    // 1.00008 would round to 1.0001, which is 0.00006 away, so the unrounded 1.00008 is returned
    // instead.
    return std::fabs(read - value) > bound ? value + offset : read;
}

} // namespace VexoTools
