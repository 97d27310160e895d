#ifndef ZEL_FAULT_H
#define ZEL_FAULT_H

#include "Value.h"

namespace Zel {

// A failure mode of a component, with optional parameters. The fault owns the
// values of its parameter map.
class Fault {
public:
    Fault(const std::string& componentID, const std::string& modeID);
    // Takes the map's value pointers over without cloning them.
    Fault(const std::string& componentID, const std::string& modeID, const ValueMap& parameters);
    Fault(std::string&& componentID, std::string&& modeID, ValueMap&& parameters);
    Fault(const Fault& other);
    Fault(Fault&& other) noexcept;
    Fault& operator=(const Fault& other);
    Fault& operator=(Fault&& other) noexcept;
    ~Fault();

    // Releases the values held so far and takes the given ones over.
    void setParameters(const ValueMap& parameters);
    void setParameters(ValueMap&& parameters);

    std::string getComponentID() const { return m_componentID; }
    std::string getModeID() const { return m_modeID; }
    const ValueMap& getParameters() const { return m_parameters; }

    // Parameters take no part in equality or order.
    bool operator==(const Fault& other) const;
    bool operator<(const Fault& other) const;

    std::ostream& put(std::ostream& out) const;

private:
    void releaseParameters();
    void cloneParameters(const ValueMap& parameters);

    std::string m_componentID;
    std::string m_modeID;
    ValueMap m_parameters;
};

std::ostream& operator<<(std::ostream& out, const Fault& fault);

} // namespace Zel

#endif
