/*
 * Declares a Value holding a single bool, read through get and printed or cloned through the Value
 * interface.
 */
#ifndef ZEL_BOOLVALUE_H
#define ZEL_BOOLVALUE_H

#include "Value.h"

namespace Zel {

class BoolValue : public Value {
public:
    explicit BoolValue(bool value);

    std::ostream& put(std::ostream& out) const override;
    BoolValue* clone() const override;
    bool get() const { return m_value; }

private:
    bool m_value;
};

} // namespace Zel

#endif
