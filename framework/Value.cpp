/*
 * Builds values of the four concrete kinds from plain C++ types and compares them; ordering and
 * printing go through the text put writes.
 */
#include "Value.h"

#include "BoolValue.h"
#include "IntegerValue.h"
#include "RealValue.h"
#include "StringValue.h"

#include <sstream>

namespace Zel {

namespace {

template <class T>
bool samePayload(const Value* a, const Value* b) {
    // Both casts must succeed, so eq tries each kind in turn and an integer never matches a real.
    const T* x = dynamic_cast<const T*>(a);
    const T* y = dynamic_cast<const T*>(b);
    return x && y && x->get() == y->get();
}

} // namespace

Value* Value::v(bool b) { return new BoolValue(b); }

Value* Value::v(double d) { return new RealValue(d); }

Value* Value::v(int i) { return new IntegerValue(i); }

Value* Value::v(const char* s) { return new StringValue(s); }

Value* Value::v(const std::string& s) { return new StringValue(s); }

bool Value::eq(const Value* other) const {
    return samePayload<IntegerValue>(this, other) || samePayload<RealValue>(this, other) ||
           samePayload<BoolValue>(this, other) || samePayload<StringValue>(this, other);
}

// For example, the integer 10 sorts before 9, since "10" precedes "9" byte-wise.
bool Value::lt(const Value* other) const { return text() < other->text(); }

std::string Value::text() const {
    std::ostringstream out;
    put(out);
    return out.str();
}

std::ostream& operator<<(std::ostream& out, const Value* value) { return value->put(out); }

} // namespace Zel
