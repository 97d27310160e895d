#pragma once

namespace VexoValue {

class Value;

// Narrows an operator node's working value and its operand values against one another in place.
// Each operation returns false on contradiction; the first failed narrowing ends it.
class ValuePropagator {
public:
    explicit ValuePropagator(const Value& result) : m_result(result) {}

    bool propIfthen(const Value& a, const Value& b) const;
    bool propOr(const Value& a, const Value& b) const;
    bool propAnd(const Value& a, const Value& b) const;
    // With assignmentOnly, only the left operand is narrowed by the right one.
    bool propEqual(const Value& a, const Value& b, bool assignmentOnly) const;
    bool propUnequal(const Value& a, const Value& b) const;
    bool propGE(const Value& a, const Value& b) const;
    bool propGT(const Value& a, const Value& b) const;
    bool propLE(const Value& a, const Value& b) const;
    bool propLT(const Value& a, const Value& b) const;
    bool propPlus(const Value& a, const Value& b) const;
    bool propMinus(const Value& a, const Value& b) const;
    bool propMultiply(const Value& a, const Value& b) const;
    bool propDivide(const Value& a, const Value& b) const;
    bool propExponentiate(const Value& a, const Value& b) const;
    bool propUnaryPlus(const Value& a) const;
    bool propUnaryMinus(const Value& a) const;
    bool propSin(const Value& a) const;
    bool propAsin(const Value& a) const;
    bool propCos(const Value& a) const;
    bool propAcos(const Value& a) const;
    bool propTan(const Value& a) const;
    bool propAtan(const Value& a) const;
    bool propNot(const Value& a) const;

    bool invariant() const { return true; }

private:
    const Value& m_result;
};

} // namespace VexoValue
