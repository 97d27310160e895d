#ifndef ZEL_VALUE_H
#define ZEL_VALUE_H

#include <map>
#include <ostream>
#include <string>

namespace Zel {

// Immutable scalar carried by commands, fault parameters and sensor readings.
// Values travel by pointer to const; whoever keeps one keeps a clone.
class Value {
public:
    virtual ~Value() = default;

    virtual std::ostream& put(std::ostream& out) const = 0;
    virtual Value* clone() const = 0;

    static Value* v(bool b);
    static Value* v(double d);
    static Value* v(int i);
    static Value* v(const char* s);
    static Value* v(const std::string& s);

    // Same concrete class and equal payload: the integer 1 and the real 1.0 differ.
    bool eq(const Value* other) const;
    // Byte-wise order of the text forms, not a numeric order.
    bool lt(const Value* other) const;

    std::string text() const;

protected:
    Value() = default;
    Value(const Value&) = default;
    Value& operator=(const Value&) = default;
};

// Name to value; the holder of such a map says who owns the values.
typedef std::map<std::string, const Value*> ValueMap;

std::ostream& operator<<(std::ostream& out, const Value* value);

} // namespace Zel

#endif
