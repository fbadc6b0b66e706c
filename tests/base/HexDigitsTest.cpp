// The hex digit table and its reader: every character's value, and every byte's two digits read
// back.
#include <gtest/gtest.h>

#include <string_view>

#include "base/HexDigits.h"

namespace tessaro {
namespace {

TEST(HexDigitValue, EveryCharacter) {
    constexpr std::string_view kLower = "0123456789abcdef";
    constexpr std::string_view kUpper = "0123456789ABCDEF";
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        int expected = -1;
        if (kLower.find(ch) != std::string_view::npos) expected = static_cast<int>(kLower.find(ch));
        if (kUpper.find(ch) != std::string_view::npos) expected = static_cast<int>(kUpper.find(ch));
        EXPECT_EQ(HexDigitValue(ch), expected) << "character " << c;
    }
    // The neighbours of each range, named for the reader of the failure.
    for (const char ch : {'/', ':', '@', 'G', '`', 'g', ' ', 'x', '\0'})
        EXPECT_EQ(HexDigitValue(ch), -1);
}

TEST(HexDigitValue, ReadsBackEveryByteOfTheTable) {
    for (int b = 0; b < 256; ++b) {
        const char* digits = kHexDigits.digits[b];
        EXPECT_EQ(HexDigitValue(digits[0]) * 16 + HexDigitValue(digits[1]), b);
    }
}

}  // namespace
}  // namespace tessaro
