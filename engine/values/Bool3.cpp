/*
 * Three-valued logic on Bool3: negation keeps unknown, or is true if either side is true and false
 * only when both are, and is false if either side is false and true only when both are. inverseOR
 * and inverseAND solve for one operand from the result and the other operand.
 */
#include "values/Bool3.h"

namespace VexoUtilities {

Bool3 Bool3::operator!() const {
    switch (m_marker) {
    case FALSE_MARKER:
        return B3_TRUE;
    case TRUE_MARKER:
        return B3_FALSE;
    default:
        return B3_UNKNOWN;
    }
}

Bool3 Bool3::operator||(const Bool3& other) const {
    if (isTrue() || other.isTrue()) {
        return B3_TRUE;
    }
    if (isFalse() && other.isFalse()) {
        return B3_FALSE;
    }
    return B3_UNKNOWN;
}

Bool3 Bool3::operator&&(const Bool3& other) const {
    if (isFalse() || other.isFalse()) {
        return B3_FALSE;
    }
    if (isTrue() && other.isTrue()) {
        return B3_TRUE;
    }
    return B3_UNKNOWN;
}

bool Bool3::invariant() const {
    return m_marker == FALSE_MARKER || m_marker == TRUE_MARKER || m_marker == UNKNOWN_MARKER;
}

Bool3 inverseOR(const Bool3& r, const Bool3& b) {
    // a or false = true forces a true; a or b = false forces a false whatever b is; e.g. r true
    // with b true leaves a unknown.
    if (r.isTrue() && b.isFalse()) {
        return B3_TRUE;
    }
    if (r.isFalse()) {
        return B3_FALSE;
    }
    return B3_UNKNOWN;
}

Bool3 inverseAND(const Bool3& r, const Bool3& b) {
    // a and b = true forces a true; a and true = false forces a false; r false with b false or
    // unknown leaves a unknown.
    if (r.isTrue()) {
        return B3_TRUE;
    }
    if (r.isFalse() && b.isTrue()) {
        return B3_FALSE;
    }
    return B3_UNKNOWN;
}

std::string bool3ToString(const Bool3& value, bool abbreviated) {
    switch (value.marker()) {
    case Bool3::FALSE_MARKER:
        return abbreviated ? "F" : "False";
    case Bool3::TRUE_MARKER:
        return abbreviated ? "T" : "True";
    case Bool3::UNKNOWN_MARKER:
        return abbreviated ? "U" : "Unknown";
    }
    // Reached only for a marker outside the enum's three values.
    return "";
}

} // namespace VexoUtilities
