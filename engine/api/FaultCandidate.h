#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "api/Fault.h"
#include "api/Mode.h"
#include "api/VariableValue.h"

namespace VexoAPI {

// One ranked hypothesis of a diagnosis: its faults in time order, the mode and the value of every
// variable at the diagnosis time, as text and typed. Holds only copies, so it outlives the engine
// that made it.
class FaultCandidate {
public:
    using VariableValues = std::map<std::string, std::string>;
    using TypedValues = std::map<std::string, VariableValue>;

    FaultCandidate(std::vector<Fault> faults, Mode mode, VariableValues variableValues, TypedValues typedValues = {});

    // Throws std::out_of_range for an index not below size().
    const Fault* operator[](unsigned long i) const;
    unsigned long size() const { return m_faults.size(); }
    const Mode& getComponentModes() const { return m_mode; }
    std::string getLocationName(const std::string& component) const { return m_mode.getLocationName(component); }
    const VariableValues& getVariableValues() const { return m_variableValues; }
    // Also holds the input values the scenario gave at the diagnosis time.
    const TypedValues& getTypedValues() const { return m_typedValues; }
    double getProbability() const { return m_probability; }

    bool hasSameFaults(const FaultCandidate& other) const { return m_faults == other.m_faults; }
    bool invariant() const;

private:
    double productOfFaultProbabilities() const;

    std::vector<Fault> m_faults;
    Mode m_mode;
    VariableValues m_variableValues;
    TypedValues m_typedValues;
    double m_probability;
};

std::ostream& operator<<(std::ostream& out, const FaultCandidate& candidate);

} // namespace VexoAPI
