#include "RealValue.h"

#include <sstream>

namespace Zel {

namespace {

// Text that holds no point, no exponent and no letters (inf, nan) would read
// back as an integer, so it gets ".0". The text is the one the caller's
// stream settings produce, which may round away a fraction.
bool needsPointZero(const std::ostream& out, double value) {
    std::ostringstream printed;
    printed.flags(out.flags());
    printed.precision(out.precision());
    printed.imbue(out.getloc());
    printed << value;
    const std::string text = printed.str();
    for (char c : text) {
        if (c == '.' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            return false;
        }
    }
    return true;
}

} // namespace

RealValue::RealValue(double value) : m_value(value) {}

std::ostream& RealValue::put(std::ostream& out) const {
    const bool pointZero = needsPointZero(out, m_value);
    out << m_value;
    if (pointZero) {
        out << ".0";
    }
    return out;
}

RealValue* RealValue::clone() const { return new RealValue(*this); }

} // namespace Zel
