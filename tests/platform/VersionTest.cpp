/*
 * Checks the two forms of a four-part file version: a display text, and a number made of major
 * plus minor / 10. The tests hand a FixedVersion to GetVersionText and GetVersionNumber, which
 * report success by their result and fill the output argument only then. Numbers are compared for
 * exact equality, without a tolerance.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Version.h"

namespace tessaro {
namespace {

struct VersionCase {
    FileVersion version;
    const char* text;
    double number;
};

class VersionFormsTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionFormsTest, TextAndNumber) {
    const VersionCase& c = GetParam();
    const FixedVersion source(c.version);
    // Starting values that no case expects, so a call that returned true without assigning would
    // show.
    std::string text = "before";
    double number = -1;
    ASSERT_TRUE(GetVersionText(text, source));
    ASSERT_TRUE(GetVersionNumber(number, source));
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(number, c.number);
}

// The third and fourth part appear only in the text. The last row has the 16-bit maximum in each
// part: 65535 + 65535 / 10 = 72088.5.
INSTANTIATE_TEST_SUITE_P(Versions, VersionFormsTest,
                         ::testing::Values(VersionCase{{1, 0, 0, 0}, "1.0.0 Build: 0", 1.0},
                                           VersionCase{{2, 3, 4, 5}, "2.3.4 Build: 5", 2.3},
                                           // A minor of 10 or more carries into the whole part.
                                           VersionCase{{1, 12, 0, 0}, "1.12.0 Build: 0", 2.2},
                                           VersionCase{{0, 9, 0, 7}, "0.9.0 Build: 7", 0.9},
                                           VersionCase{{65535, 65535, 65535, 65535},
                                                       "65535.65535.65535 Build: 65535",
                                                       72088.5}));

TEST(VersionNumberTest, CarriedMinorEqualsTheVersionItCarriesInto) {
    double carried = 0;
    double plain = 0;
    ASSERT_TRUE(GetVersionNumber(carried, FixedVersion({1, 12, 0, 0})));
    ASSERT_TRUE(GetVersionNumber(plain, FixedVersion({2, 2, 0, 0})));
    EXPECT_EQ(carried, plain);
}

// The server writes its number as decimal text; for one-digit minors the program's number must be
// bit for bit the double that reading that text gives, or an equal version would look different.
TEST(VersionNumberTest, OneDigitMinorsEqualTheDecimalText) {
    for (std::uint16_t major = 0; major <= 300; ++major) {
        for (std::uint16_t minor = 0; minor <= 9; ++minor) {
            double value = 0;
            ASSERT_TRUE(GetVersionNumber(value, FixedVersion({major, minor, 3, 4})));
            const std::string text = std::to_string(major) + "." + std::to_string(minor);
            // strtod takes the decimal separator from LC_NUMERIC, so text with "." needs a locale
            // that uses it, as the "C" locale of program start does. ASSERT stops at the first
            // differing pair out of 3010.
            ASSERT_EQ(value, std::strtod(text.c_str(), nullptr)) << text;
        }
    }
}

// A default-built FixedVersion has no version to give. Both calls must then return false and leave
// the outputs alone, so a caller keeps what it put there beforehand.
TEST(VersionNumberTest, WithoutVersionInformationNothingIsAssigned) {
    const FixedVersion none;
    std::string text = "2.3.4 Build: 5";
    double number = 7.5;
    EXPECT_FALSE(GetVersionText(text, none));
    EXPECT_FALSE(GetVersionNumber(number, none));
    EXPECT_EQ(text, "2.3.4 Build: 5");
    EXPECT_EQ(number, 7.5);
}

TEST(VersionNumberTest, CompiledInVersionIsTheProjectVersion) {
    std::string text;
    ASSERT_TRUE(GetVersionText(text));
    EXPECT_EQ(text, TESSARO_EXPECTED_VERSION_TEXT);
}

}  // namespace
}  // namespace tessaro
