#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <vector>

namespace VexoValue {
class Value;
}

namespace VexoSystemModel {

class Constraint;
class Location;
class Variable;

// A probabilistic mode change between two locations of one component. It owns its guard and the
// values of its resets.
class Transition {
public:
    using ResetMap = std::map<const Variable*, const VexoValue::Value*>;

    // Takes over the reset values and the guard.
    Transition(const Location& from, const Location& to, double probability, const ResetMap& resets,
               const Constraint* guard);
    ~Transition();
    Transition(const Transition&) = delete;
    Transition& operator=(const Transition&) = delete;

    const Location& getFrom() const { return m_from; }
    const Location& getTo() const { return m_to; }
    double getProbability() const { return m_probability; }
    const ResetMap& getResets() const { return m_resets; }
    const Constraint* getGuard() const { return m_guard.get(); }
    bool invariant() const;

private:
    const Location& m_from;
    const Location& m_to;
    double m_probability;
    ResetMap m_resets;
    std::vector<std::unique_ptr<const VexoValue::Value>> m_resetValues;
    std::unique_ptr<const Constraint> m_guard;
};

std::ostream& operator<<(std::ostream& out, const Transition& transition);

} // namespace VexoSystemModel
