/*
 * Checks how the text of an INI value becomes a number and back. ParseIniInteger and ParseIniFloat
 * give nullopt unless the whole text is a number in range, which lets a caller choose its own
 * default; FormatIniFloat writes a form that ParseIniFloat reads. The float functions get the
 * decimal separator as an argument, so the cases depend on no locale.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "settings/IniValues.h"

namespace tessaro {
namespace {

struct IntegerCase {
    const char* text;
    std::optional<int> value;
};

class ParseIniIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ParseIniIntegerTest, Reads) {
    EXPECT_EQ(ParseIniInteger(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// A sign comes before the hex prefix: "-$10" is -16. Leading zeros do not mean octal. $FFFFFFFF is
// 4294967295 - 2^32 = -1, whereas decimal 2147483648 is out of range, as is a hex number of 33
// bits. Even a leading space is refused, so trimming has to happen before the call.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseIniIntegerTest,
    ::testing::Values(
        IntegerCase{"80", 80}, IntegerCase{"-5", -5}, IntegerCase{"+7", 7}, IntegerCase{"007", 7},
        IntegerCase{"$1F", 31}, IntegerCase{"0x1", 1}, IntegerCase{"0X1f", 31},
        IntegerCase{"-$10", -16}, IntegerCase{"2147483647", 2147483647},
        IntegerCase{"-2147483648", std::numeric_limits<int>::min()},
        // Hexadecimal may use all 32 bits, as two's complement.
        IntegerCase{"$FFFFFFFF", -1}, IntegerCase{"0x80000000", std::numeric_limits<int>::min()},
        IntegerCase{"2147483648", std::nullopt}, IntegerCase{"-2147483649", std::nullopt},
        IntegerCase{"$100000000", std::nullopt},
        IntegerCase{"99999999999999999999999", std::nullopt}, IntegerCase{"", std::nullopt},
        IntegerCase{"-", std::nullopt}, IntegerCase{"$", std::nullopt},
        IntegerCase{"0x", std::nullopt}, IntegerCase{"abc", std::nullopt},
        IntegerCase{"yes", std::nullopt}, IntegerCase{"1.5", std::nullopt},
        IntegerCase{"12a", std::nullopt}, IntegerCase{"$G", std::nullopt},
        IntegerCase{"+-1", std::nullopt}, IntegerCase{"1 2", std::nullopt},
        IntegerCase{" 1", std::nullopt}));

struct FloatCase {
    const char* text;
    const char* separator;
    std::optional<double> value;
};

class ParseIniFloatTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(ParseIniFloatTest, ReadsWithTheGivenSeparator) {
    EXPECT_EQ(ParseIniFloat(GetParam().text, GetParam().separator), GetParam().value)
        << '"' << GetParam().text << "\" with '" << GetParam().separator << "'";
}

// Only the given separator is taken, so "1.5" with "," fails as a whole instead of giving 1.
// Digits may be missing on one side of it but not on both. Texts that strtod would accept, such as
// inf, nan and 0x10, are refused, and so is 1e999, which no double can hold.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseIniFloatTest,
    ::testing::Values(FloatCase{"1,5", ",", 1.5}, FloatCase{"1.5", ".", 1.5},
                      FloatCase{"1.5", ",", std::nullopt}, FloatCase{"1,5", ".", std::nullopt},
                      FloatCase{"-2,5E-3", ",", -0.0025}, FloatCase{"+3", ",", 3.0},
                      FloatCase{",5", ",", 0.5}, FloatCase{"5,", ",", 5.0},
                      FloatCase{"1e3", ".", 1000.0}, FloatCase{"45000,25", ",", 45000.25},
                      // A separator of several bytes, as some locales have.
                      FloatCase{"1\u066B5", "\u066B", 1.5}, FloatCase{"", ",", std::nullopt},
                      FloatCase{",", ",", std::nullopt}, FloatCase{"1e", ".", std::nullopt},
                      FloatCase{"1.000,5", ",", std::nullopt}, FloatCase{"inf", ".", std::nullopt},
                      FloatCase{"nan", ".", std::nullopt}, FloatCase{"1e999", ".", std::nullopt},
                      FloatCase{"0x10", ".", std::nullopt}, FloatCase{"1,5 ", ",", std::nullopt}));

struct FormatCase {
    double value;
    const char* separator;
    const char* text;
};

class FormatIniFloatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatIniFloatTest, WritesFifteenDigitsGeneralForm) {
    EXPECT_EQ(FormatIniFloat(GetParam().value, GetParam().separator), GetParam().text);
}

// The texts have the shape of printf's %.15g with the separator swapped in. 0.1 comes out as 0,1
// because its binary error lies beyond the fifteenth digit; very large and very small values
// switch to an exponent of at least two digits.
INSTANTIATE_TEST_SUITE_P(Values, FormatIniFloatTest,
                         ::testing::Values(FormatCase{1.5, ",", "1,5"}, FormatCase{1.5, ".", "1.5"},
                                           FormatCase{-0.25, ",", "-0,25"},
                                           FormatCase{80, ",", "80"}, FormatCase{0.1, ",", "0,1"},
                                           FormatCase{1.0 / 3.0, ",", "0,333333333333333"},
                                           FormatCase{1e20, ",", "1e+20"},
                                           FormatCase{1234567.5, ",", "1234567,5"},
                                           FormatCase{2.5e-7, ",", "2,5e-07"}));

TEST(IniFloatTest, WrittenValuesReadBackWithinFifteenDigits) {
    for (const double v : {45000.123456789, -1.25, 1e-300, 6.02214076e23, 0.0}) {
        const auto back = ParseIniFloat(FormatIniFloat(v, ","), ",");
        // ASSERT, since the next line dereferences the optional, which is undefined when it is
        // empty.
        ASSERT_TRUE(back.has_value()) << v;
        // Rounding to fifteen digits moves a value by at most 5e-15 of its size, so 1e-14 leaves
        // room. For 0.0 the tolerance is zero and the result must be exact.
        EXPECT_NEAR(*back, v, std::fabs(v) * 1e-14) << v;
    }
}

}  // namespace
}  // namespace tessaro
