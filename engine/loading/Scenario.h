#pragma once

#include <map>
#include <memory>
#include <ostream>

#include "loading/Telemetry.h"

namespace VexoScenarioManager {

// The timeline of a run: telemetry by time, times matched within 1e-8.
class Scenario {
public:
    using TimeMap = std::map<double, std::unique_ptr<Telemetry>>;
    using const_iterator = TimeMap::const_iterator;

    static constexpr double NONEXISTENT_TIME = -1.0;

    // A new scenario holds an empty telemetry at time 0.
    Scenario();
    Scenario(const Scenario&) = delete;
    Scenario& operator=(const Scenario&) = delete;

    bool empty() const { return m_times.empty(); }
    std::size_t size() const { return m_times.size(); }
    Telemetry& assureTime(double time);
    const Telemetry* getTelemetry(double time) const;

    void reportCommand(double time, const VexoSystemModel::Command& command);
    // The scenario owns the reported values.
    void reportInputVariableValue(double time, const VexoSystemModel::Variable& variable,
                                  const VexoValue::Value* value);
    void reportOutputVariableValue(double time, const VexoSystemModel::Variable& variable,
                                   const VexoValue::Value* value);
    void reportStateVariableValue(double time, const VexoSystemModel::Variable& variable,
                                  const VexoValue::Value* value);

    // The first time after `time`, or NONEXISTENT_TIME.
    double successorTime(double time) const;
    const_iterator begin(double time) const;
    const_iterator end(double time) const;
    const_iterator begin() const { return m_times.begin(); }
    const_iterator end() const { return m_times.end(); }

    // The time following the (n+1)-th newest commanded time not after `time`; 0 when there is none.
    double getNthCommandTime(unsigned n, double time) const;

    void truncate(double time);
    void reset() { m_times.clear(); }
    bool invariant() const;

    friend std::ostream& operator<<(std::ostream& out, const Scenario& scenario);

private:
    TimeMap::iterator find(double time);
    TimeMap m_times;
};

std::ostream& operator<<(std::ostream& out, const Scenario& scenario);

} // namespace VexoScenarioManager
