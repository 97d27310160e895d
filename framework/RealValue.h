/*
 * Holds one double as a Value; put writes it with the caller's stream settings and adds ".0" when
 * the text would read back as an integer.
 */
#ifndef ZEL_REALVALUE_H
#define ZEL_REALVALUE_H

#include "Value.h"

namespace Zel {

class RealValue : public Value {
public:
    explicit RealValue(double value);

    std::ostream& put(std::ostream& out) const override;
    RealValue* clone() const override;
    double get() const { return m_value; }

private:
    double m_value;
};

} // namespace Zel

#endif
