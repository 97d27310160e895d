/*
 * A Value holding one int. The message reader builds these from integer tokens, keeping the low 32
 * bits.
 */
#ifndef ZEL_INTEGERVALUE_H
#define ZEL_INTEGERVALUE_H

#include "Value.h"

namespace Zel {

class IntegerValue : public Value {
public:
    explicit IntegerValue(int value);

    std::ostream& put(std::ostream& out) const override;
    IntegerValue* clone() const override;
    int get() const { return m_value; }

private:
    int m_value;
};

} // namespace Zel

#endif
