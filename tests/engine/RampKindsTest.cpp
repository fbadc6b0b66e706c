// The ramps besides the measured one: fitted to the font's glyphs, the user's own characters
// spread over the slots, and any ramp turned round.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "EngineTestSupport.h"
#include "engine/Ramps.h"

namespace tessaro {
namespace {

using test::FakeGlyph;
using test::FakeGlyphs;

// Each listed character with its ink; every other one with `fallback` pixels, losing every tie to
// a listed character of a higher code.
struct FontCase {
    const char* name;
    std::map<char, FakeGlyph> glyphs;
    FakeGlyph fallback;
    std::string expected;  // the fitted ramp
};

std::string Bands(const std::vector<std::pair<char, int>>& bands) {
    std::string out;
    for (auto [c, n] : bands) out.append(static_cast<std::size_t>(n), c);
    return out;
}

class FittedRamps : public testing::TestWithParam<FontCase> {};

// A font that draws few distinct glyphs still fills every slot, darkest last, in equal bands;
// the measured ramp would leave most of its range to one glyph.
TEST_P(FittedRamps, FillEverySlotInOrderInEqualBands) {
    const FontCase& c = GetParam();
    FakeGlyphs glyphs(c.glyphs, c.fallback);
    const GlyphRamp fitted = BuildRamp(RampKind::Fitted, glyphs, 0);
    EXPECT_EQ(fitted.Text(), c.expected);
    EXPECT_EQ(glyphs.begun, 1);
    EXPECT_EQ(glyphs.ended, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, FittedRamps,
    testing::Values(
        // Everything draws 5 pixels: '~' wins the slot and takes them all; the measured ramp
        // fills slots 0-4 with a space the font never put there.
        FontCase{"one_glyph", {}, FakeGlyph{5}, std::string(64, '~')},
        FontCase{"two_glyphs", {{'M', {40}}}, FakeGlyph{0}, Bands({{'~', 32}, {'M', 32}})},
        FontCase{"three_glyphs",
                 {{'A', {10}}, {'B', {50}}},
                 FakeGlyph{0},
                 Bands({{'~', 22}, {'A', 21}, {'B', 21}})},
        // A full cell counts as the densest slot, whatever else is dark.
        FontCase{"full_cell_is_densest",
                 {{'#', {64}}, {'.', {2}}},
                 FakeGlyph{0},
                 Bands({{'~', 22}, {'.', 21}, {'#', 21}})}),
    test::CaseName<FontCase>);

// A font with a glyph for every count needs no spreading: the fitted ramp is the measured one.
TEST(FittedRamp, EqualsTheMeasuredRampWhenEverySlotHasAGlyph) {
    std::map<char, FakeGlyph> glyphs;
    for (int code = '?'; code <= '~'; ++code) glyphs[static_cast<char>(code)] = {code - '?'};
    FakeGlyphs forFitted(glyphs, FakeGlyph{0});
    FakeGlyphs forMeasured(glyphs, FakeGlyph{0});
    const GlyphRamp fitted = BuildRamp(RampKind::Fitted, forFitted, 0);
    EXPECT_EQ(fitted, BuildRamp(RampKind::Measured, forMeasured, 0));
    EXPECT_EQ(fitted[0], '?');
    EXPECT_EQ(fitted[63], '~');
}

// Any mix of counts: the glyph of every slot has at least the ink of the slot before it, and the
// lightest and darkest glyphs the font drew sit at the ends.
TEST(FittedRamp, OrderedByInkForAnIrregularFont) {
    std::map<char, FakeGlyph> glyphs;
    std::map<char, int> ink;
    for (char c = ' '; c <= '~'; ++c) {
        const int count = (c * 37) % 23 + (c % 3 == 0 ? 30 : 0);
        glyphs[c] = {count};
        ink[c] = count;
    }
    FakeGlyphs fake(glyphs, FakeGlyph{0});
    const GlyphRamp fitted = BuildRamp(RampKind::Fitted, fake, 0);
    for (std::size_t s = 1; s < GlyphRamp::kSlots; ++s)
        EXPECT_LE(ink[fitted[s - 1]], ink[fitted[s]]) << "slot " << s;
    const auto [lightest, darkest] = std::minmax_element(
        ink.begin(), ink.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ(ink[fitted[0]], lightest->second);
    EXPECT_EQ(ink[fitted[63]], darkest->second);
}

TEST(RampKinds, MeasuredAndLettersAreTheModesOwnRamps) {
    FakeGlyphs a({{'M', {40}}}, FakeGlyph{3});
    FakeGlyphs b({{'M', {40}}}, FakeGlyph{3});
    EXPECT_EQ(BuildRamp(RampKind::Measured, a, 0), BuildGlyphRamp(DocumentMode::Characters, b, 0));
    EXPECT_EQ(BuildRamp(RampKind::Letters, a, 42), BuildGlyphRamp(DocumentMode::Letters, b, 42));
    EXPECT_EQ(RampKindOf(DocumentMode::Letters), RampKind::Letters);
    EXPECT_EQ(RampKindOf(DocumentMode::Monochrome), RampKind::Measured);
}

TEST(SpreadOverSlots, KeepsOrderAndEndsForEveryLength) {
    struct Case {
        std::string text;
        std::string expected;
    };
    std::string sixtyFour;
    for (int i = 0; i < 64; ++i) sixtyFour.push_back(static_cast<char>('0' + i));
    const Case cases[] = {
        {" ", std::string(64, ' ')},
        {" #", Bands({{' ', 32}, {'#', 32}})},
        {" .:-=+*#%@",  // ten characters: bands of 6 or 7 slots
         Bands({{' ', 7},
                {'.', 6},
                {':', 7},
                {'-', 6},
                {'=', 6},
                {'+', 7},
                {'*', 6},
                {'#', 7},
                {'%', 6},
                {'@', 6}})},
        {sixtyFour, sixtyFour},
        {"", std::string(64, ' ')},
    };
    for (const Case& c : cases) EXPECT_EQ(SpreadOverSlots(c.text).Text(), c.expected) << c.text;
}

// Longer than the ramp: the first and last characters still take the ends, and the ones between
// keep their order.
TEST(SpreadOverSlots, LongTextsAreSampledBetweenFixedEnds) {
    std::string text;
    for (char c = ' '; c <= '~'; ++c) text.push_back(c);
    const std::string ramp = SpreadOverSlots(text).Text();
    EXPECT_EQ(ramp.front(), ' ');
    EXPECT_EQ(ramp.back(), '~');
    EXPECT_TRUE(std::is_sorted(ramp.begin(), ramp.end()));
    EXPECT_EQ(std::adjacent_find(ramp.begin(), ramp.end()), ramp.end()) << "no repeats";
}

TEST(Inverted, TurnsTheRampRound) {
    const GlyphRamp ramp = test::DistinctRamp();
    const GlyphRamp turned = Inverted(ramp);
    for (std::size_t s = 0; s < GlyphRamp::kSlots; ++s) EXPECT_EQ(turned[s], ramp[63 - s]);
    EXPECT_EQ(Inverted(turned), ramp);
}

}  // namespace
}  // namespace tessaro
