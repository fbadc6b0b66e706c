#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "EngineTestSupport.h"
#include "base/HexDigits.h"
#include "engine/ramp/SlotMapping.h"
#include "engine/reference/Reference.h"

namespace tessaro {
namespace {

struct ColourCase {
    const char* name;
    Pixel pixel;
    double h, s, l;
    int slot;
    const char* colourText;
};

// Hues in sixths make the expected doubles exact where it matters.
const ColourCase kColours[] = {
    {"black", MakePixel(0, 0, 0), 0, 0, 0, 63, "000000"},
    {"white", MakePixel(255, 255, 255), 0, 0, 1, 0, "FFFFFF"},
    {"pure red", MakePixel(255, 0, 0), 0, 1, 0.5, 32, "FF0000"},
    {"pure green", MakePixel(0, 255, 0), 1.0 / 3, 1, 0.5, 32, "00FF00"},
    {"pure blue", MakePixel(0, 0, 255), 2.0 / 3, 1, 0.5, 32, "0000FF"},
    {"grey 128", MakePixel(128, 128, 128), 0, 0, 128 / 255.0, 32, "808080"},
    {"grey 127", MakePixel(127, 127, 127), 0, 0, 127 / 255.0, 33, "7F7F7F"},
    {"orange", MakePixel(255, 128, 0), 128 / 255.0 / 6, 1, 0.5, 32, "FF8000"},
    // Red and green tie for the maximum: the red formula wins, (G - B) / d = 1 -> 1/6.
    {"yellow takes the red formula", MakePixel(255, 255, 0), 1.0 / 6, 1, 0.5, 32, "FFFF00"},
    // Negative hue before the final step: (G - B) / d = -1 -> -1/6 + 1.
    {"magenta wraps round", MakePixel(255, 0, 255), 5.0 / 6, 1, 0.5, 32, "FF00FF"},
    {"dark, saturation from max + min", MakePixel(100, 50, 20), 0.375 / 6, 80.0 / 120, 120 / 510.0,
     49, "643214"},
    {"light, saturation from 2 - max - min", MakePixel(200, 150, 100), 0.5 / 6, 100.0 / 210,
     300 / 510.0, 27, "C89664"},
    {"near black sums 8 to 15 stay at slot 63", MakePixel(15, 0, 0), 0, 1, 15 / 510.0, 63,
     "0F0000"},
    {"sum 16 is the first of slot 62", MakePixel(16, 0, 0), 0, 1, 16 / 510.0, 62, "100000"},
    {"sum 509 is still slot 1", MakePixel(255, 254, 255), 5.0 / 6, 1, 509 / 510.0, 1, "FFFEFF"},
};

class ColourTable : public testing::TestWithParam<ColourCase> {};

TEST_P(ColourTable, HslSlotAndColourText) {
    const ColourCase& c = GetParam();
    double h = -1, s = -1, l = -1;
    RgbToHsl(c.pixel, h, s, l);
    EXPECT_NEAR(h, c.h, 1e-12);
    EXPECT_NEAR(s, c.s, 1e-12);
    EXPECT_NEAR(l, c.l, 1e-12);
    EXPECT_EQ(LightnessSlot(c.pixel), c.slot);
    std::string text = "x";
    AppendColourText(text, c.pixel);
    EXPECT_EQ(text, std::string("x") + c.colourText) << "appends, never replaces";
}

INSTANTIATE_TEST_SUITE_P(Colours, ColourTable, testing::ValuesIn(kColours),
                         test::CaseName<ColourCase>);

// How many values of M + m land in each slot: eight for slots 2 to 62, except seven for 33; seven
// for slot 1, one for slot 0, sixteen for slot 63.
TEST(LightnessSlot, RangeSizesPerSlot) {
    int perSlot[64] = {};
    for (int sum = 0; sum <= 510; ++sum) {
        const int slot = SlotBySum()[static_cast<std::size_t>(sum)];
        ASSERT_GE(slot, 0);
        ASSERT_LE(slot, 63);
        ++perSlot[slot];
        // Grey levels reach every even sum; odd sums need a channel one apart.
        const auto half = static_cast<std::uint8_t>(sum / 2);
        const Pixel p = MakePixel(static_cast<std::uint8_t>((sum + 1) / 2), half, half);
        ASSERT_EQ(LightnessSlot(p), slot) << "sum " << sum;
    }
    for (int slot = 2; slot <= 62; ++slot) EXPECT_EQ(perSlot[slot], slot == 33 ? 7 : 8) << slot;
    EXPECT_EQ(perSlot[1], 7);
    EXPECT_EQ(perSlot[0], 1);
    EXPECT_EQ(perSlot[63], 16);
}

// The whole-number form must agree with the double form of RgbToHsl for every (max, min) pair;
// the middle channel never changes L.
TEST(LightnessSlot, WholeNumberFormMatchesDoubleForm) {
    for (int max = 0; max <= 255; ++max) {
        for (int min = 0; min <= max; ++min) {
            const Pixel p = MakePixel(static_cast<std::uint8_t>(min),
                                      static_cast<std::uint8_t>((max + min) / 2),
                                      static_cast<std::uint8_t>(max));
            double h, s, l;
            RgbToHsl(p, h, s, l);
            const int t = static_cast<int>(l * 64);
            const int expected = t == 0 ? 63 : 64 - t;
            ASSERT_EQ(LightnessSlot(p), expected) << "max " << max << " min " << min;
        }
    }
}

TEST(LightnessSlot, HueAndSaturationDoNotMatter) {
    // All of these have M + m = 255.
    for (Pixel p : {MakePixel(255, 0, 0), MakePixel(0, 0, 255), MakePixel(200, 55, 100),
                    MakePixel(128, 127, 127), MakePixel(55, 200, 60)}) {
        EXPECT_EQ(LightnessSlot(p), 32) << std::hex << p;
    }
}

TEST(EncodeCell, GivesTheSlotCharacterAndTheColourOfThatPixel) {
    GlyphRamp ramp;
    for (std::size_t i = 0; i < 64; ++i) ramp[i] = static_cast<char>('0' + i);
    ramp[32] = '<';
    Raster picture(2, 2);
    picture.Set(1, 0, MakePixel(255, 128, 0));
    picture.Set(0, 1, kBlack);
    const EncodedCell orange = EncodeCell(picture, 1, 0, ramp);
    EXPECT_EQ(orange.text, "&lt;");
    EXPECT_EQ(orange.colour, "FF8000");
    const EncodedCell black = EncodeCell(picture, 0, 1, ramp);
    EXPECT_EQ(black.text, std::string(1, ramp[63]));
    EXPECT_EQ(black.colour, "000000");
    EXPECT_EQ(EncodeCell(picture, 1, 1, ramp).text, std::string(1, ramp[0]));
}

}  // namespace
}  // namespace tessaro

namespace tessaro {
namespace {

// The table the encoder reads agrees with the reference form for every sum of largest and
// smallest channel, and the shared digit table with the reference colour text for every byte.
TEST(FastFormsAgreeWithReference, SlotTableAndHexDigits) {
    for (int sum = 0; sum <= 510; ++sum) {
        const int max = std::min(sum, 255);
        const auto min = static_cast<std::uint8_t>(sum - max);
        const Pixel p = MakePixel(static_cast<std::uint8_t>(max), min, min);
        ASSERT_EQ(SlotBySum()[static_cast<std::size_t>(sum)], LightnessSlot(p)) << "sum " << sum;
    }
    for (int b = 0; b < 256; ++b) {
        std::string reference;
        AppendColourText(reference, MakePixel(static_cast<std::uint8_t>(b), 0, 0));
        ASSERT_EQ(std::string(kHexDigits.digits[b], 2), reference.substr(0, 2)) << "byte " << b;
    }
}

}  // namespace
}  // namespace tessaro
