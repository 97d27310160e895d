#pragma once

#include <string>
#include <vector>

namespace VexoValue {
class Value;
}

namespace VexoAPI {

// One variable's value in a diagnosis, typed, for clients that compute with it: a real at full
// precision, an interval, a Boolean, the enumeration elements still possible, or unknown. Holds
// copies only, like the rest of a diagnosis.
class VariableValue {
public:
    enum class Kind { UNKNOWN, REAL, INTERVAL, BOOLEAN, ELEMENTS };

    // Unknown.
    VariableValue() = default;
    // A missing value, an unknown real or Boolean, a maximal interval and a set of every element of
    // the domain are all unknown.
    static VariableValue of(const VexoValue::Value* value);

    Kind getKind() const { return m_kind; }
    // A real's magnitude is both bounds.
    double getLow() const { return m_low; }
    double getHigh() const { return m_high; }
    bool getBoolean() const { return m_boolean; }
    const std::vector<std::string>& getElements() const { return m_elements; }
    bool invariant() const;

private:
    static VariableValue ofReal(const VexoValue::Value& value);
    static VariableValue ofInterval(const VexoValue::Value& value);
    static VariableValue ofBoolean(const VexoValue::Value& value);
    static VariableValue ofElements(const VexoValue::Value& value);

    Kind m_kind = Kind::UNKNOWN;
    double m_low = 0.0;
    double m_high = 0.0;
    bool m_boolean = false;
    std::vector<std::string> m_elements;
};

} // namespace VexoAPI
