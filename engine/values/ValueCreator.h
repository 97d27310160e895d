#pragma once

#include <string>

#include "values/DomainType.h"

namespace VexoValue {

class Value;
class BooleanValue;
class RealValue;
class IntervalValue;
class EnumerationValue;
class Domain;
class IntervalDomain;
class EnumerationDomain;

// Turns the text of a constant, an initial value or an observation into a new settable value,
// owned by the caller; bad text throws std::runtime_error with the user's message.
class ValueCreator {
public:
    static BooleanValue* createBooleanValue(const std::string& text);
    static RealValue* createRealValue(const std::string& text, const IntervalDomain* domain);
    static IntervalValue* createIntervalValue(const std::string& text, const IntervalDomain* domain);
    static EnumerationValue* createEnumerationValue(const std::string& text, const EnumerationDomain& domain);
    // Null for a type outside the four kinds.
    static Value* createValue(const std::string& text, DomainType type, const Domain* domain);
    // Stateless.
    bool invariant() const { return true; }
};

} // namespace VexoValue
