// The small colour helpers: a channel rounded into a byte, xterm's cube and grey levels, the
// terminal cell's aspect and the three lightness measures, each with the values the copies they
// replace gave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "base/CellAspect.h"
#include "base/Clamp.h"
#include "base/Lightness.h"
#include "base/XtermPalette.h"

namespace tessaro {
namespace {

TEST(ClampToByte, RoundsToTheNearestAndHoldsTheEnds) {
    struct Case {
        double v;
        int byte;
    };
    constexpr Case kCases[] = {{-1e9, 0},    {-0.6, 0},  {-0.5, 0},    {-0.4, 0},    {0, 0},
                               {0.49, 0},    {0.5, 1},   {1.5, 2},     {127.5, 128}, {254.49, 254},
                               {254.5, 255}, {255, 255}, {255.4, 255}, {256, 255},   {1e9, 255}};
    for (const Case& c : kCases) EXPECT_EQ(ClampToByte(c.v), c.byte) << c.v;
}

// The symbol matcher rounded its mean colours as lround(clamp(v, 0, 255)); the one helper gives
// the same for every value.
TEST(ClampToByte, AgreesWithRoundingTheClampedValue) {
    for (double v = -10; v <= 265; v += 1.0 / 64)
        ASSERT_EQ(ClampToByte(v), static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0)))) << v;
}

TEST(XtermPalette, CubeAndGreyLevels) {
    constexpr int kCube[6] = {0, 95, 135, 175, 215, 255};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(kXtermCubeLevels[i], kCube[i]) << i;
        EXPECT_EQ(XtermCubeLevel(i), kCube[i]) << i;
    }
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(kXtermCubeLevels[i + 1] - kXtermCubeLevels[i], kXtermCubeStep);
    EXPECT_EQ(XtermGreyLevel(0), 8);
    EXPECT_EQ(XtermGreyLevel(1), 18);
    EXPECT_EQ(XtermGreyLevel(23), 238);
}

TEST(CellAspect, TerminalCellsAreTwiceAsTallAsWide) {
    EXPECT_EQ(kTerminalCellAspect, 0.5);
}

// The three measures, for colours where they part: the seed's HSL sum (max + min), the
// backdrop's luma 2:7:1 and the matcher's tone 3:5:2. Pure green is light as luma (1785, above
// the backdrop's middle 1280) but not as tone (1275), and HSL puts every pure primary at 255.
TEST(Lightness, EachMeasureKeepsItsOwnValues) {
    struct Case {
        int r, g, b;
        int hslSum, lumaTenths, tone;
    };
    constexpr Case kCases[] = {
        {0, 0, 0, 0, 0, 0},
        {255, 255, 255, 510, 2550, 2550},
        {255, 0, 0, 255, 510, 765},
        {0, 255, 0, 255, 1785, 1275},
        {0, 0, 255, 255, 255, 510},
        {128, 128, 128, 256, 1280, 1280},
        {10, 200, 30, 210, 1450, 1090},
        {255, 128, 0, 255, 1406, 1405},
        {1, 2, 3, 4, 19, 19},
        {3, 2, 1, 4, 21, 21},
        {200, 10, 200, 210, 670, 1050},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(HslLightnessSum(c.r, c.g, c.b), c.hslSum) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(LumaInTenths(c.r, c.g, c.b), c.lumaTenths) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(kChannelWeights[0] * c.r + kChannelWeights[1] * c.g + kChannelWeights[2] * c.b,
                  c.tone)
            << c.r << "," << c.g << "," << c.b;
    }
}

// The ramp's slot used max + min of the channels in every order; the sum is symmetric.
TEST(Lightness, HslSumIsTheLargestPlusTheSmallestInEveryOrder) {
    for (int r = 0; r < 256; r += 5)
        for (int g = 0; g < 256; g += 3)
            for (int b = 0; b < 256; b += 7)
                ASSERT_EQ(HslLightnessSum(r, g, b), std::max({r, g, b}) + std::min({r, g, b}));
}

}  // namespace
}  // namespace tessaro
