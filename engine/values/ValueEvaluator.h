#pragma once

namespace VexoValue {

class Value;

// Computes an operator node's result from its operand values by narrowing the node's working
// value, which starts without knowledge. Each operation returns false when the result cannot
// take the computed value.
class ValueEvaluator {
public:
    explicit ValueEvaluator(const Value& result) : m_result(result) {}

    bool evalIfthen(const Value& a, const Value& b) const;
    bool evalOr(const Value& a, const Value& b) const;
    bool evalAnd(const Value& a, const Value& b) const;
    bool evalEqual(const Value& a, const Value& b) const;
    bool evalUnequal(const Value& a, const Value& b) const;
    bool evalGE(const Value& a, const Value& b) const;
    bool evalGT(const Value& a, const Value& b) const;
    bool evalLE(const Value& a, const Value& b) const;
    bool evalLT(const Value& a, const Value& b) const;
    bool evalPlus(const Value& a, const Value& b) const;
    bool evalMinus(const Value& a, const Value& b) const;
    bool evalMultiply(const Value& a, const Value& b) const;
    bool evalDivide(const Value& a, const Value& b) const;
    bool evalExponentiate(const Value& a, const Value& b) const;
    bool evalUnaryPlus(const Value& a) const;
    bool evalUnaryMinus(const Value& a) const;
    bool evalSin(const Value& a) const;
    bool evalAsin(const Value& a) const;
    bool evalCos(const Value& a) const;
    bool evalAcos(const Value& a) const;
    bool evalTan(const Value& a) const;
    bool evalAtan(const Value& a) const;
    bool evalNot(const Value& a) const;

    bool invariant() const { return true; }

private:
    const Value& m_result;
};

} // namespace VexoValue
