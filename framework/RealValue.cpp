#include "RealValue.h"

#include <cmath>
#include <sstream>

namespace Zel {

namespace {

// A whole number written without exponent gets ".0" so that it reads back
// as a real and not as an integer. NaN has no zero fraction; infinity does.
bool needsPointZero(double value) {
    double whole;
    if (std::modf(value, &whole) != 0.0) {
        return false;
    }
    std::ostringstream plain;
    plain << value;
    return plain.str().find_first_of("eE") == std::string::npos;
}

}  // namespace

RealValue::RealValue(double value) : m_value(value) {}

std::ostream& RealValue::put(std::ostream& out) const {
    out << m_value;
    if (needsPointZero(m_value)) {
        out << ".0";
    }
    return out;
}

RealValue* RealValue::clone() const { return new RealValue(*this); }

}  // namespace Zel
