#include "BoolValue.h"
#include "IntegerValue.h"
#include "Literal.h"
#include "RealValue.h"
#include "StringValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>

using namespace Zel;

namespace {

std::string textOf(const Value& value) {
    std::ostringstream out;
    out << &value;
    return out.str();
}

}  // namespace

TEST(Value, TextFormsMarkWholeRealsAndQuoteStringsVerbatim) {
    struct Case {
        std::unique_ptr<Value> value;
        const char* text;
    };
    Case cases[] = {
        {std::unique_ptr<Value>(Value::v(42)), "42"},
        {std::unique_ptr<Value>(Value::v(-7)), "-7"},
        {std::unique_ptr<Value>(Value::v(true)), "true"},
        {std::unique_ptr<Value>(Value::v(false)), "false"},
        {std::unique_ptr<Value>(Value::v(3.0)), "3.0"},
        {std::unique_ptr<Value>(Value::v(100000.0)), "100000.0"},
        {std::unique_ptr<Value>(Value::v(-0.0)), "-0.0"},
        {std::unique_ptr<Value>(Value::v(2.5)), "2.5"},
        {std::unique_ptr<Value>(Value::v(1e-7)), "1e-07"},
        {std::unique_ptr<Value>(Value::v(1e20)), "1e+20"},
        {std::unique_ptr<Value>(Value::v(123456789.0)), "1.23457e+08"},
        {std::unique_ptr<Value>(Value::v(std::numeric_limits<double>::infinity())), "inf.0"},
        {std::unique_ptr<Value>(Value::v(std::nan(""))), "nan"},
        {std::unique_ptr<Value>(Value::v("abc")), "'abc'"},
        {std::unique_ptr<Value>(Value::v(std::string())), "''"},
        {std::unique_ptr<Value>(Value::v("it's")), "'it's'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(textOf(*c.value), c.text);
        std::unique_ptr<Value> copy(c.value->clone());
        EXPECT_EQ(textOf(*copy), c.text) << "clone of " << c.text;
    }
}

TEST(Value, RealKeepsTheCallersStreamSettings) {
    std::ostringstream out;
    out.precision(3);
    out << std::fixed;
    RealValue(2.0).put(out);
    // "2.000" has no exponent but the suffix decision looks at the default form.
    EXPECT_EQ(out.str(), "2.000.0");
}

TEST(Value, EqualityNeedsTheSameClassAndPayload) {
    EXPECT_FALSE(IntegerValue(1).eq(std::make_unique<RealValue>(1.0).get()));
    EXPECT_FALSE(BoolValue(true).eq(std::make_unique<IntegerValue>(1).get()));
    EXPECT_TRUE(StringValue("ab").eq(std::make_unique<StringValue>(std::string("ab")).get()));
    EXPECT_FALSE(StringValue("ab").eq(std::make_unique<StringValue>("abc").get()));
    EXPECT_TRUE(RealValue(0.5).eq(std::make_unique<RealValue>(0.5).get()));
    EXPECT_FALSE(RealValue(std::nan("")).eq(std::make_unique<RealValue>(std::nan("")).get()));
}

TEST(Value, OrderIsByTextNotByNumber) {
    IntegerValue ten(10), nine(9), other9(9);
    StringValue quoted("z");
    RealValue half(0.5);
    StringValue high("\xC3");
    EXPECT_TRUE(ten.lt(&nine));
    EXPECT_FALSE(nine.lt(&ten));
    EXPECT_FALSE(nine.lt(&other9));
    EXPECT_FALSE(other9.lt(&nine));
    EXPECT_TRUE(quoted.lt(&half));
    EXPECT_TRUE(quoted.lt(&high)) << "bytes compare as unsigned";
    EXPECT_TRUE(StringValue("a").lt(std::make_unique<StringValue>("ab").get())) << "a prefix orders first";
}

TEST(Value, StringValueCopiesFromAPointer) {
    auto text = std::make_unique<std::string>("x");
    StringValue value(text.get());
    text.reset();
    EXPECT_EQ(value.get(), "x");
}

TEST(Literal, PrintsNameEqualsValue) {
    std::string id("speed");
    RealValue value(4.0);
    Literal literal(&id, &value);
    std::ostringstream out;
    out << &literal;
    EXPECT_EQ(out.str(), "speed = 4.0");
    EXPECT_EQ(literal.getId(), &id);
    EXPECT_EQ(literal.getValue(), &value);
}
