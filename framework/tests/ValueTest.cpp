/*
 * Checks the text forms, copying, equality and ordering of the value classes. It also checks that
 * a real written by RealValue::put parses back through MessageDriver as a real rather than as an
 * integer. The text-form cases run on each value and on its clone. The round-trip case writes
 * thousands of reals into one text and reads the records back in the order they were written.
 */
#include <zel/BoolValue.h>
#include <zel/IntegerValue.h>
#include <zel/Literal.h>
#include <zel/MessageDriver.h>
#include <zel/RealValue.h>
#include <zel/SensorData.h>
#include <zel/StringValue.h>
#include <zel/ZelData.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

using namespace Zel;

namespace {

// Goes through the stream operator for a Value pointer, which the cases expect to print the
// value's text rather than an address.
std::string textOf(const Value& value) {
    std::ostringstream out;
    out << &value;
    return out.str();
}

} // namespace

TEST(Value, TextFormsMarkWholeRealsAndQuoteStringsVerbatim) {
    struct Case {
        std::unique_ptr<Value> value;
        const char* text;
    };
    // Whole reals gain a trailing .0, as in 3.0 and -0.0, while exponent forms, inf and nan stay
    // as the stream prints them. At the default precision of 6, 123456789.0 becomes 1.23457e+08.
    // Strings are wrapped in single quotes and inner quotes are left unescaped, as 'it's' shows.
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
        {std::unique_ptr<Value>(Value::v(std::numeric_limits<double>::infinity())), "inf"},
        {std::unique_ptr<Value>(Value::v(std::nan(""))), "nan"},
        {std::unique_ptr<Value>(Value::v("abc")), "'abc'"},
        {std::unique_ptr<Value>(Value::v(std::string())), "''"},
        {std::unique_ptr<Value>(Value::v("it's")), "'it's'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(textOf(*c.value), c.text);
        // The clone must print the same text, so it keeps both the class and the payload.
        std::unique_ptr<Value> copy(c.value->clone());
        EXPECT_EQ(textOf(*copy), c.text) << "clone of " << c.text;
    }
}

TEST(Value, RealKeepsTheCallersStreamSettings) {
    struct Case {
        double value;
        int precision;
        bool fixed;
        const char* text;
    };
    // put uses the caller's precision and fixed flag, then adds .0 only when the digits show no
    // point or exponent. For example, 2.4 at fixed precision 0 prints 2 and becomes 2.0, and
    // 722735.3 at precision 6 prints 722735 and becomes 722735.0. By contrast, -999999.7 rounds to
    // -1e+06 and stays as it is.
    const Case cases[] = {
        {2.0, 3, true, "2.000"},         {2.4, 0, true, "2.0"},  {722735.3, 6, false, "722735.0"},
        {-999999.7, 6, false, "-1e+06"}, {2.5, 1, false, "2.0"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        out.precision(c.precision);
        if (c.fixed) {
            out << std::fixed;
        }
        RealValue(c.value).put(out);
        EXPECT_EQ(out.str(), c.text) << c.value;
    }
}

// Whatever the digits the stream keeps, the text must read back as a real.
TEST(Value, EveryFiniteRealReadsBackAsAReal) {
    // A fixed seed gives the same values on each run, spread by the exponent over many magnitudes.
    // The listed values add signed zero, a tiny exponent form and values that round at six digits.
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-12, 12);
    std::vector<double> values = {722735.3, 0.4, 999999.5, -0.0, 1e-300};
    for (int i = 0; i < 20000; ++i) {
        values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
    }
    std::ostringstream text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        text << "sensors @" << i << " { x = ";
        RealValue(values[i]).put(text) << " };\n";
    }
    MessageDriver driver;
    ASSERT_TRUE(driver.parseString(text.str(), "reals"));
    for (double value : values) {
        std::unique_ptr<ZelData> record(driver.getNextMessage());
        ASSERT_NE(record, nullptr);
        const auto* sensors = dynamic_cast<const SensorData*>(record.get());
        ASSERT_NE(sensors, nullptr);
        const Value* read = sensors->getSensors().at("x");
        const auto* real = dynamic_cast<const RealValue*>(read);
        // An IntegerValue here would mean the text lost what marks it as a real.
        ASSERT_NE(real, nullptr) << value << " read back as " << read;
        std::ostringstream printed;
        printed << value;
        // Only six significant digits reach the text, so the expected value is what the default
        // stream prints, read back with stod.
        EXPECT_EQ(real->get(), std::stod(printed.str())) << value;
    }
}

TEST(Value, EqualityNeedsTheSameClassAndPayload) {
    EXPECT_FALSE(IntegerValue(1).eq(std::make_unique<RealValue>(1.0).get()));
    EXPECT_FALSE(BoolValue(true).eq(std::make_unique<IntegerValue>(1).get()));
    EXPECT_TRUE(StringValue("ab").eq(std::make_unique<StringValue>(std::string("ab")).get()));
    EXPECT_FALSE(StringValue("ab").eq(std::make_unique<StringValue>("abc").get()));
    EXPECT_TRUE(RealValue(0.5).eq(std::make_unique<RealValue>(0.5).get()));
    // NaN never equals itself, so eq compares the real payloads as numbers rather than by their
    // text.
    EXPECT_FALSE(RealValue(std::nan("")).eq(std::make_unique<RealValue>(std::nan("")).get()));
}

// lt compares text forms byte by byte, so 10 orders before 9 and neither 9 is less than the other.
// A quoted string starts with a quote character, so it orders before 0.5, whose text starts with a
// digit.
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
    // Building from a string pointer copies the text, so the value outlives the string it was
    // given.
    StringValue value(text.get());
    text.reset();
    EXPECT_EQ(value.get(), "x");
}

TEST(Literal, PrintsNameEqualsValue) {
    std::string id("speed");
    RealValue value(4.0);
    // Literal keeps the pointers it is given: getId and getValue return the same addresses.
    Literal literal(&id, &value);
    std::ostringstream out;
    out << &literal;
    EXPECT_EQ(out.str(), "speed = 4.0");
    EXPECT_EQ(literal.getId(), &id);
    EXPECT_EQ(literal.getValue(), &value);
}
