// The basic sixteen colours: a colour goes to the nearest of them, and of two equally near the
// lower index wins, the plain colour before its bright twin.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/Palette.h"

namespace tessaro {
namespace {

struct NearestCase {
    const char* name;
    Pixel colour;
    int index;
};

class NearestBasic : public testing::TestWithParam<NearestCase> {};

TEST_P(NearestBasic, IsTheNearestColourAndTheLowerOfTwoAsNear) {
    const NearestCase& c = GetParam();
    EXPECT_EQ(NearestBasic16(c.colour), c.index);
    EXPECT_EQ(NearestInPalette(c.colour, TerminalColours::Basic16),
              Basic16Colours()[static_cast<std::size_t>(c.index)]);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NearestBasic,
    testing::Values(
        // Each exactly halfway between a plain colour and its bright twin, 25 from each (13 in
        // each channel for the greys), and far from every other colour.
        NearestCase{"red_halfway_to_bright_red", MakePixel(230, 0, 0), 1},
        NearestCase{"green_halfway_to_bright_green", MakePixel(0, 230, 0), 2},
        NearestCase{"white_halfway_to_bright_white", MakePixel(242, 242, 242), 7},
        // One step either side of halfway goes to the nearer.
        NearestCase{"nearer_red", MakePixel(229, 0, 0), 1},
        NearestCase{"nearer_bright_red", MakePixel(231, 0, 0), 9},
        NearestCase{"nearer_bright_white", MakePixel(243, 243, 243), 15},
        NearestCase{"black", MakePixel(10, 0, 5), 0}),
    test::CaseName<NearestCase>);

}  // namespace
}  // namespace tessaro
