#pragma once

#include <ostream>
#include <string>

namespace VexoAPI {

// One assumed mode change of a fault candidate, as plain names and numbers. The change may have
// happened at any of several times that fit the data alike: its time is the earliest of them.
class Fault {
public:
    Fault(double time, std::string component, std::string from, std::string to, double probability);
    // A change whose onset times that fit run from `earliest` to `latest`.
    Fault(double earliest, double latest, std::string component, std::string from, std::string to, double probability);

    double getTime() const { return m_time; }
    double getEarliestTime() const { return m_time; }
    double getLatestTime() const { return m_latest; }
    const std::string& getComponentName() const { return m_component; }
    const std::string& getFromLocationName() const { return m_from; }
    const std::string& getToLocationName() const { return m_to; }
    double getProbability() const { return m_probability; }

    bool operator==(const Fault& other) const;
    bool invariant() const;

private:
    double m_time;
    double m_latest;
    std::string m_component;
    std::string m_from;
    std::string m_to;
    double m_probability;
};

std::ostream& operator<<(std::ostream& out, const Fault& fault);

} // namespace VexoAPI
