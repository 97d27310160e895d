/*
 * Tests the small shared utilities: three-valued logic and its inverses, name and text helpers,
 * number formatting and strict parsing, map merging, a resettable random sampler and an
 * alarm-driven timeout flag. The sampling tests share a fixture that resets the generator before
 * and after each test, because the draws and the cached Gaussian value are global state that would
 * otherwise leak between tests. The timeout test runs on real time, polling for up to about two
 * seconds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

#include "values/Bool3.h"
#include "values/CachedValue.h"
#include "values/Sampling.h"
#include "values/StringUtilities.h"
#include "values/Timeout.h"

using namespace VexoUtilities;

namespace {

// OR and AND are compared with Kleene tables built from isTrue and isFalse; e.g. B3_TRUE ||
// B3_UNKNOWN is B3_TRUE, while B3_FALSE || B3_UNKNOWN stays B3_UNKNOWN.
TEST(Bool3Logic, FollowsKleeneTablesAndInverses) {
    const Bool3 all[] = {B3_FALSE, B3_TRUE, B3_UNKNOWN};
    for (const Bool3& a : all) {
        for (const Bool3& b : all) {
            const bool anyTrue = a.isTrue() || b.isTrue();
            const bool bothFalse = a.isFalse() && b.isFalse();
            EXPECT_EQ(anyTrue ? B3_TRUE : (bothFalse ? B3_FALSE : B3_UNKNOWN), a || b);
            const bool anyFalse = a.isFalse() || b.isFalse();
            const bool bothTrue = a.isTrue() && b.isTrue();
            EXPECT_EQ(anyFalse ? B3_FALSE : (bothTrue ? B3_TRUE : B3_UNKNOWN), a && b);
            // Whatever the inverses claim about a must hold for every a consistent with r and b.
            const Bool3 r = a || b;
            const Bool3 impliedOr = inverseOR(r, b);
            // inverseOR is compared with a only when it makes a claim and every state is decided,
            // since an unknown operand admits several answers.
            if (!impliedOr.isUnknown() && !a.isUnknown() && !r.isUnknown() && !b.isUnknown()) {
                EXPECT_EQ(impliedOr, a);
            }
        }
    }
    EXPECT_EQ(B3_UNKNOWN, !B3_UNKNOWN);
    EXPECT_EQ(B3_TRUE, !B3_FALSE);
    // A true OR with a false b forces a to be true; with b true, a is free. AND is the dual.
    EXPECT_EQ(B3_TRUE, inverseOR(B3_TRUE, B3_FALSE));
    EXPECT_EQ(B3_UNKNOWN, inverseOR(B3_TRUE, B3_TRUE));
    EXPECT_EQ(B3_FALSE, inverseAND(B3_FALSE, B3_TRUE));
    EXPECT_EQ(B3_UNKNOWN, inverseAND(B3_FALSE, B3_FALSE));
    EXPECT_EQ("U", bool3ToString(B3_UNKNOWN, true));
    EXPECT_EQ("False", bool3ToString(B3_FALSE, false));
}

TEST(NameHelpers, QualifyAndCheckIdentifiers) {
    EXPECT_EQ("A.b", qualify("A", "b"));
    // unqualify splits at the last dot, and a name without a dot gets an empty qualifier.
    EXPECT_EQ(std::make_pair(std::string("Battery.Relay"), std::string("closed")), unqualify("Battery.Relay.closed"));
    EXPECT_EQ(std::make_pair(std::string(""), std::string("x")), unqualify("x"));
    // Empty segments at either end and a segment starting with a digit are rejected; "a..b" is
    // accepted.
    const std::pair<const char*, bool> qualified[] = {{".a", false},  {"a.", false}, {"a.b1", true}, {"a.1b", false},
                                                      {"a..b", true}, {"", false},   {"_x", true},   {"a-b", false}};
    for (const auto& c : qualified) {
        EXPECT_EQ(c.second, isQualifiedIdentifier(c.first)) << c.first;
    }
    EXPECT_TRUE(isIdentifier("x_1"));
    EXPECT_FALSE(isIdentifier("1x"));
    EXPECT_EQ("a b", trim("  a b "));
    EXPECT_EQ("", trim("   "));
    // The dot in the directory name does not count here: only ".vam" is returned, and a name
    // without a dot gives an empty string.
    EXPECT_EQ(".vam", findFileExtension("dir.v1/model.vam"));
    EXPECT_EQ("", findFileExtension("model"));
}

TEST(TextHelpers, CompareWithoutCaseAndEncode) {
    // Results are -1, 0 or 1 ignoring case; a proper prefix sorts first, so "AB" precedes "abc".
    EXPECT_EQ(-1, cmp_nocase("abc", "ABD"));
    EXPECT_EQ(1, cmp_nocase("abc", "AB"));
    EXPECT_EQ(-1, cmp_nocase("AB", "abc"));
    EXPECT_EQ(0, cmp_nocase("TRUE", "true"));
    EXPECT_TRUE(isTrue("True"));
    EXPECT_FALSE(isTrue(nullptr));
    EXPECT_FALSE(isFalse("fals"));
    // The result is held by unique_ptr<char[]>, which releases it with delete[]; each of the five
    // special characters is replaced by its entity.
    std::unique_ptr<char[]> encoded(encode("a<\"b\"> & 'c'"));
    EXPECT_STREQ("a&lt;&quot;b&quot;&gt; &amp; &apos;c&apos;", encoded.get());
    EXPECT_EQ(nullptr, encode(nullptr));
}

// Whole values print without a fraction, others with twenty decimals; 1e20 prints all its digits
// followed by twenty zero decimals.
TEST(NumberText, WritesIntegersPlainlyAndFractionsInFull) {
    EXPECT_EQ("-42", itoa(-42));
    EXPECT_EQ("2", ftoa(2.0));
    EXPECT_EQ("-0.25000000000000000000", ftoa(-0.25));
    EXPECT_EQ("[0 , 1.50000000000000000000]", intervalPrintName(Interval(0, 1.5)));
    EXPECT_EQ(std::string("1") + std::string(20, '0') + "." + std::string(20, '0'), ftoa(1e20));
}

TEST(NumberText, ParsesRealsAndIntervalsStrictly) {
    // Leading blanks are allowed but trailing ones are not, and an embedded NUL ends the parse as
    // a failure.
    EXPECT_FALSE(parseRealString("").first);
    EXPECT_EQ(std::make_pair(true, 7.0), parseRealString(" 7"));
    EXPECT_FALSE(parseRealString("7 ").first);
    EXPECT_FALSE(parseRealString(std::string("7\0x", 3)).first);
    struct Case {
        const char* text;
        bool ok;
        Interval expected;
    };
    // Blanks around the bounds and after ']' are allowed, reversed bounds are kept in their order,
    // and "[1 0, 2]" reads its first bound as 10.
    const Case cases[] = {
        {"[1,2] ", true, {1, 2}},    {"[-1e3, +2.5E1]", true, {-1000, 25}},
        {"[ 1 , 2 ]", true, {1, 2}}, {"[2,1]", true, {2, 1}},
        {"[1,]", false, {0, 0}},     {"[1,2", false, {0, 0}},
        {"[1,2]x", false, {0, 0}},   {"1,2]", false, {0, 0}},
        {"[1;2]", false, {0, 0}},    {"[1-,2]", false, {0, 0}},
        {"[1 0, 2]", true, {10, 2}},
    };
    for (const Case& c : cases) {
        const std::pair<Interval, bool> parsed = parseIntervalString(c.text);
        // ASSERT stops at a wrong verdict so bounds of a failed parse are never read.
        ASSERT_EQ(c.ok, parsed.second) << c.text;
        if (c.ok) {
            EXPECT_EQ(c.expected.lower, parsed.first.lower) << c.text;
            EXPECT_EQ(c.expected.upper, parsed.first.upper) << c.text;
        }
    }
}

// Text the conversion would also read but that is no finite decimal number: a NaN would agree
// with every comparison and pass every range check.
TEST(NumberText, RefusesNonDecimalAndNonFiniteText) {
    for (const char* text : {"nan", "NAN", "-nan", "inf", "-Infinity", "0x10", "0X1p3", "1e999", "-1e400"}) {
        EXPECT_FALSE(parseRealString(text).first) << text;
    }
    for (const char* text : {"[nan,1]", "[0,inf]", "[0x1,2]", "[1e999,2]"}) {
        EXPECT_FALSE(parseIntervalString(text).second) << text;
    }
    EXPECT_EQ(std::make_pair(true, 1e-30), parseRealString("1e-30"));
    EXPECT_EQ(std::make_pair(true, -0.002), parseRealString("-2E-3"));
    EXPECT_EQ(std::make_pair(true, 0.5), parseRealString("+.5"));
}

TEST(NumberText, ExactTextKeepsTheUsualFormWhenItReadsBack) {
    EXPECT_EQ("3", exactRealText(3.0));
    EXPECT_EQ("0.50000000000000000000", exactRealText(0.5));
    // Each value must read back bit for bit through parseRealString.
    for (double value : {1e-30, 2e-25, 0.1, -1.0 / 3.0, 1e300}) {
        EXPECT_EQ(std::make_pair(true, value), parseRealString(exactRealText(value))) << exactRealText(value);
    }
}

TEST(NameHelpers, InsertRangeKeepsExistingEntries) {
    std::map<int, int> target{{1, 10}};
    const std::map<int, int> source{{1, 99}, {2, 20}};
    // The existing entry for key 1 keeps its 10; only the new key 2 is added.
    insertRange(target, source.begin(), source.end());
    EXPECT_EQ((std::map<int, int>{{1, 10}, {2, 20}}), target);
}

class SamplingTest : public ::testing::Test {
protected:
    // Resetting on both sides keeps each test's draws independent of test order.
    void SetUp() override { resetSampling(); }
    void TearDown() override { resetSampling(); }
};

TEST_F(SamplingTest, ResetRepeatsTheSameDraws) {
    const double first = sampleFromGaussian(0, 1);
    const double second = sampleFromGaussian(0, 1);
    const double uniform = sampleFromUniform(2, 3);
    resetSampling();
    EXPECT_EQ(first, sampleFromGaussian(0, 1));
    EXPECT_EQ(second, sampleFromGaussian(0, 1));
    EXPECT_EQ(uniform, sampleFromUniform(2, 3));
    EXPECT_GE(uniform, 2);
    EXPECT_LE(uniform, 3);
}

// The cached second draw is used by the next call, scaled and shifted: mean 10 and scale 2 give 10
// + 2 * cached, and the flag is cleared.
TEST_F(SamplingTest, GaussianUsesTheCachedSecondDraw) {
    sampleFromGaussian(0, 1);
    ASSERT_TRUE(CachedValue::m_haveCachedValue);
    const double cached = CachedValue::m_cachedValue;
    EXPECT_EQ(10 + 2 * cached, sampleFromGaussian(10, 2));
    EXPECT_FALSE(CachedValue::m_haveCachedValue);
}

// A diagonal covariance of 4 and 9 has Cholesky factor diag(2, 3), so after the reset the sample
// is the mean plus (2 z0, 3 z1) from the same draws.
TEST_F(SamplingTest, MultivariateGaussianScalesByTheCholeskyFactor) {
    VexoMatrix::ColumnVector mean(2);
    mean(0, 0) = 1;
    mean(1, 0) = -1;
    VexoMatrix::SquareMatrix covariance(2);
    covariance(0, 0) = 4;
    covariance(1, 1) = 9;
    const double z0 = sampleFromGaussian(0, 1);
    const double z1 = sampleFromGaussian(0, 1);
    resetSampling();
    const VexoMatrix::ColumnVector sample = sampleFromMultivariateGaussian(mean, covariance);
    ASSERT_EQ(2u, sample.rows());
    EXPECT_DOUBLE_EQ(1 + 2 * z0, sample(0, 0));
    EXPECT_DOUBLE_EQ(-1 + 3 * z1, sample(1, 0));
}

TEST(TimeoutTimer, AlarmRaisesTheFlagAndResetClearsIt) {
    Timeout::reset();
    Timeout::setSignalHandler(0, 1000);
    // Polls in one-millisecond sleeps, up to 2000 times, so a late alarm fails the expectation
    // instead of hanging.
    for (int i = 0; i < 2000 && !Timeout::isTimedOut(); ++i) {
        usleep(1000);
    }
    EXPECT_TRUE(Timeout::isTimedOut());
    // After this call and a reset, the flag must stay down 2 ms later.
    Timeout::setSignalHandler(5, 0);
    Timeout::reset();
    EXPECT_FALSE(Timeout::isTimedOut());
    usleep(2000);
    EXPECT_FALSE(Timeout::isTimedOut());
}

} // namespace
