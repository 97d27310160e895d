/*
 * Keeps a run's telemetry in a map ordered by time, with one owned Telemetry per distinct time.
 * Times within TOLERANCE of each other count as the same entry: find accepts the lowest key inside
 * the window around the asked time, and every report method goes through assureTime, which creates
 * an entry only when find matches none. Queries walk the same map: successorTime and the timed
 * begin/end use the tolerance window, while truncate and getNthCommandTime compare times exactly.
 */
#include "loading/Scenario.h"

#include "model/Command.h"
#include "model/Variable.h"
#include "values/Tolerance.h"
#include "values/Value.h"

namespace VexoScenarioManager {

using VexoUtilities::TOLERANCE;

Scenario::Scenario() { assureTime(0.0); }

Scenario::TimeMap::iterator Scenario::find(double time) {
    // The window is [time - TOLERANCE, time + TOLERANCE]; when two keys fall inside it the smaller
    // one is returned.
    auto it = m_times.lower_bound(time - TOLERANCE);
    return it != m_times.end() && it->first <= time + TOLERANCE ? it : m_times.end();
}

Telemetry& Scenario::assureTime(double time) {
    auto it = find(time);
    if (it == m_times.end()) {
        // A new entry is keyed by the asked time itself, so a later time within tolerance of it
        // reuses this entry instead of adding a near-duplicate.
        it = m_times.emplace(time, std::make_unique<Telemetry>()).first;
    }
    return *it->second;
}

const Telemetry* Scenario::getTelemetry(double time) const {
    // The cast only lets this const query share find; the iterator is used just to read.
    auto it = const_cast<Scenario*>(this)->find(time);
    return it != m_times.end() ? it->second.get() : nullptr;
}

void Scenario::reportCommand(double time, const VexoSystemModel::Command& command) {
    assureTime(time).reportCommand(command);
}

void Scenario::reportInputVariableValue(double time, const VexoSystemModel::Variable& variable,
                                        const VexoValue::Value* value) {
    assureTime(time).reportInputVariableValue(variable, value);
}

void Scenario::reportOutputVariableValue(double time, const VexoSystemModel::Variable& variable,
                                         const VexoValue::Value* value) {
    assureTime(time).reportOutputVariableValue(variable, value);
}

void Scenario::reportStateVariableValue(double time, const VexoSystemModel::Variable& variable,
                                        const VexoValue::Value* value) {
    assureTime(time).reportStateVariableValue(variable, value);
}

double Scenario::successorTime(double time) const {
    // Starting past time + TOLERANCE skips any entry that matches time itself, so the result is
    // strictly later than the window.
    auto it = m_times.upper_bound(time + TOLERANCE);
    return it != m_times.end() ? it->first : NONEXISTENT_TIME;
}

Scenario::const_iterator Scenario::begin(double time) const { return m_times.lower_bound(time - TOLERANCE); }

Scenario::const_iterator Scenario::end(double time) const { return m_times.upper_bound(time + TOLERANCE); }

// Walks from newest to oldest, skipping times after `time`, while `later` holds the time visited
// just before, starting at `time`. With keys 0, 1, 2, 3, commands at 1 and 3, and time 3: n = 0
// returns 3 at once, and n = 1 passes 3 (met becomes 1) and 2, then returns 2 at key 1. When n
// reaches the entry count, 0 is returned without walking.
double Scenario::getNthCommandTime(unsigned n, double time) const {
    if (m_times.empty() || n >= m_times.size()) {
        return 0.0;
    }
    double later = time;
    unsigned met = 0;
    for (auto it = m_times.rbegin(); it != m_times.rend(); ++it) {
        if (it->first > time) {
            continue;
        }
        if (!it->second->getCommands().empty()) {
            if (met == n) {
                return later;
            }
            ++met;
        }
        later = it->first;
    }
    return 0.0;
}

// lower_bound without tolerance erases only keys strictly below time, so an entry keyed exactly at
// time stays.
void Scenario::truncate(double time) { m_times.erase(m_times.begin(), m_times.lower_bound(time)); }

// A null telemetry pointer fails the check as well as a telemetry whose own invariant fails.
bool Scenario::invariant() const {
    for (const auto& entry : m_times) {
        if (!entry.second || !entry.second->invariant()) {
            return false;
        }
    }
    return true;
}

namespace {

// The member pointer chooses the input or output map so that one routine prints both sections;
// every time gets its heading even when its map is empty.
void dumpValues(std::ostream& out, const Scenario& scenario, const char* heading,
                const Telemetry::ValueMap& (Telemetry::*values)() const) {
    out << heading << "\n"
        << "Time | Variable = Value\n";
    for (const auto& entry : scenario) {
        out << "At time " << entry.first << "...\n";
        for (const auto& value : ((*entry.second).*values)()) {
            out << *value.first << " = " << *value.second << "\n";
        }
    }
    out << "\n";
}

} // namespace

std::ostream& operator<<(std::ostream& out, const Scenario& scenario) {
    dumpValues(out, scenario, "$$$ Input Variables and Values $$$", &Telemetry::getInputValues);
    dumpValues(out, scenario, "$$$ Output Variables and Values $$$", &Telemetry::getOutputValues);
    out << "$$$ Command Values $$$\n"
        << "Time | Command = Value\n";
    for (const auto& entry : scenario) {
        out << "At time " << entry.first << " : ";
        // Commands are joined with ", ", which also follows the last one.
        for (const auto* command : entry.second->getCommands()) {
            out << *command << ", ";
        }
        out << "\n";
    }
    return out;
}

} // namespace VexoScenarioManager
