#pragma once

#include <string>

namespace VexoUtilities {

// Three-valued Boolean: false, true or unknown.
class Bool3 {
public:
    enum Bool3Marker { FALSE_MARKER = 0, TRUE_MARKER = 1, UNKNOWN_MARKER = 2 };

    constexpr Bool3(Bool3Marker marker) : m_marker(marker) {}
    constexpr Bool3(const Bool3&) = default;
    Bool3& operator=(const Bool3&) = default;

    Bool3Marker marker() const { return m_marker; }
    bool operator==(const Bool3& other) const { return m_marker == other.m_marker; }
    bool operator!=(const Bool3& other) const { return m_marker != other.m_marker; }
    Bool3 operator!() const;
    Bool3 operator||(const Bool3& other) const;
    Bool3 operator&&(const Bool3& other) const;
    bool isTrue() const { return m_marker == TRUE_MARKER; }
    bool isFalse() const { return m_marker == FALSE_MARKER; }
    bool isUnknown() const { return m_marker == UNKNOWN_MARKER; }
    bool invariant() const;

private:
    Bool3Marker m_marker;
};

constexpr Bool3 B3_FALSE(Bool3::FALSE_MARKER);
constexpr Bool3 B3_TRUE(Bool3::TRUE_MARKER);
constexpr Bool3 B3_UNKNOWN(Bool3::UNKNOWN_MARKER);

// What a must be, given (a or b) = r, resp. (a and b) = r, and the value of b.
Bool3 inverseOR(const Bool3& r, const Bool3& b);
Bool3 inverseAND(const Bool3& r, const Bool3& b);
std::string bool3ToString(const Bool3& value, bool abbreviated);

} // namespace VexoUtilities
