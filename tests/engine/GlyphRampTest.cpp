/*
 * Checks the 64-slot character ramps that BuildGlyphRamp makes from a mode, a glyph source and a
 * letter seed. The measured modes count the black pixels of each printable character and give the
 * slots to characters by that count, while the letters mode picks A, G, C and T from the seed.
 * Fake glyphs with chosen ink counts pin down the exact slots and record how the source is called.
 * The last tests use the real font source and need a Courier-like font installed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "EngineTestSupport.h"
#include "base/Error.h"
#include "base/Format.h"
#include "engine/Ramps.h"
#include "engine/ramp/FontconfigGlyphSource.h"

namespace tessaro {
namespace {

using test::FakeGlyph;
using test::FakeGlyphs;

// Runs from space to tilde, 95 characters. The counter ends at 127, which still fits a signed
// char, so the loop stops.
std::string AllPrintable() {
    std::string s;
    for (char c = ' '; c <= '~'; ++c) s += c;
    return s;
}

// Expected ramp written as (first slot, character) steps; each holds up to the next step.
std::string Steps(const std::vector<std::pair<int, char>>& steps) {
    // Slots before the first step stay NUL, so a list should start at slot 0. Steps at 0, 3 and 62
    // fill 0 to 2, 3 to 61 and 62 to 63.
    std::string ramp(64, '\0');
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const int end = i + 1 < steps.size() ? steps[i + 1].first : 64;
        for (int slot = steps[i].first; slot < end; ++slot)
            ramp[static_cast<std::size_t>(slot)] = steps[i].second;
    }
    return ramp;
}

TEST(MeasuredRamp, TiesOutsideInkGapsAndFullCells) {
    FakeGlyphs glyphs({{' ', {}},
                       {'!', {5}},
                       {'#', {5}},       // ties with '!': the higher code stays
                       {'$', {10, 20}},  // grey does not count as ink
                       {'M', {40}},
                       {'@', {64}},           // a full area goes to the densest slot
                       {'_', {0, 0, true}}},  // ink only outside: takes slot 0 from space
                      FakeGlyph{3});          // every other character
    const GlyphRamp ramp = BuildGlyphRamp(DocumentMode::Characters, glyphs, 0);
    // All characters without an entry share count 3, and '~' is the last of them in code order, so
    // it holds slot 3. Slots with no character of their own repeat the one below: '_' also fills 1
    // and 2, and '#' runs from 5 to 9.
    EXPECT_EQ(ramp.Text(), Steps({{0, '_'}, {3, '~'}, {5, '#'}, {10, '$'}, {40, 'M'}, {63, '@'}}));
    EXPECT_EQ(glyphs.drawn, AllPrintable()) << "every printable character once, in code order";
    EXPECT_EQ(glyphs.begun, 1);
    EXPECT_EQ(glyphs.ended, 1);
}

TEST(MeasuredRamp, SlotsBelowTheFirstFilledOneTakeTheSpace) {
    // Space has no entry here and so measures 3 like the rest. Its place in slots 0 to 2 is
    // therefore the filler for an empty start, not a result of its own count.
    FakeGlyphs glyphs({{'A', {62}}}, FakeGlyph{3});
    const GlyphRamp ramp = BuildGlyphRamp(DocumentMode::Monochrome, glyphs, 0);
    EXPECT_EQ(ramp.Text(), Steps({{0, ' '}, {3, '~'}, {62, 'A'}}));
    EXPECT_EQ(std::count(ramp.bySlot.begin(), ramp.bySlot.end(), '\0'), 0);
}

TEST(MeasuredRamp, EveryModeButLettersMeasures) {
    for (DocumentMode mode : {DocumentMode::Monochrome, DocumentMode::Characters}) {
        FakeGlyphs glyphs({{'B', {63}}}, FakeGlyph{});
        const GlyphRamp ramp = BuildGlyphRamp(mode, glyphs, 42);
        // All characters but 'B' tie at no ink, so the last one, '~', holds 0 to 62. The seed of
        // 42 leaves no trace in a measured ramp.
        EXPECT_EQ(ramp.Text(), Steps({{0, '~'}, {63, 'B'}})) << "mode " << static_cast<int>(mode);
    }
}

TEST(MeasuredRamp, AFailingGlyphEndsTheSessionAndPropagates) {
    FakeGlyphs glyphs({}, FakeGlyph{});
    // The failure comes midway, after the session has begun, so the single end counted below must
    // happen while the exception passes through.
    glyphs.throwAt = 'K';
    EXPECT_THROW(BuildGlyphRamp(DocumentMode::Characters, glyphs, 0), Error);
    EXPECT_EQ(glyphs.begun, 1);
    EXPECT_EQ(glyphs.ended, 1);
}

TEST(LettersRamp, UsesOnlyAgctAndNeverTouchesTheGlyphs) {
    FakeGlyphs glyphs({}, FakeGlyph{});
    const GlyphRamp ramp = BuildGlyphRamp(DocumentMode::Letters, glyphs, 12345);
    EXPECT_TRUE(glyphs.drawn.empty());
    // No session at all: a letters ramp can be made where no usable font is installed.
    EXPECT_EQ(glyphs.begun, 0);
    for (char c : ramp.bySlot) EXPECT_NE(std::string("AGCT").find(c), std::string::npos) << c;
}

TEST(LettersRamp, LetterSeedFixesTheLettersAndDifferentOnesDiffer) {
    FakeGlyphs glyphs({}, FakeGlyph{});
    EXPECT_EQ(BuildGlyphRamp(DocumentMode::Letters, glyphs, 99),
              BuildGlyphRamp(DocumentMode::Letters, glyphs, 99));
    std::set<std::string> ramps;
    for (std::uint64_t letterSeed = 0; letterSeed < 20; ++letterSeed)
        ramps.insert(BuildGlyphRamp(DocumentMode::Letters, glyphs, letterSeed).Text());
    // A set drops duplicates, so a size of 20 means that no two seeds gave the same ramp.
    EXPECT_EQ(ramps.size(), 20u);
}

// 4000 ramps of 64 letters: each letter within 2 % of a quarter, and every slot sees all four.
TEST(LettersRamp, EachLetterIsEquallyLikelyInEverySlot) {
    FakeGlyphs glyphs({}, FakeGlyph{});
    constexpr int kRamps = 4000;
    std::map<char, int> total;
    std::vector<std::set<char>> perSlot(64);
    for (int i = 0; i < kRamps; ++i) {
        // The seeds are fixed multiples, so the counts are the same on every run and the test
        // cannot fail by chance.
        const GlyphRamp ramp =
            BuildGlyphRamp(DocumentMode::Letters, glyphs, static_cast<std::uint64_t>(i) * 7919u);
        for (std::size_t s = 0; s < 64; ++s) {
            ++total[ramp[s]];
            perSlot[s].insert(ramp[s]);
        }
    }
    ASSERT_EQ(total.size(), 4u);
    for (auto [letter, count] : total) {
        // Of 256,000 letters in all, each must occur between 58,880 and 69,120 times.
        EXPECT_NEAR(count / (kRamps * 64.0), 0.25, 0.02) << letter;
    }
    for (const auto& seen : perSlot) EXPECT_EQ(seen.size(), 4u);
}

TEST(LettersRamp, FreshLetterSeedsDiffer) {
    EXPECT_NE(FreshLetterSeed(), FreshLetterSeed());
}

// The installed Courier: a real spread of characters, ordered from sparse to dense.
TEST(FontconfigGlyphSource, MeasuresAnOrderedRampWithManyCharacters) {
    FontconfigGlyphSource glyphs;
    const GlyphRamp ramp = BuildGlyphRamp(DocumentMode::Characters, glyphs, 0);
    EXPECT_TRUE(IsCourierLikeFamily(glyphs.MatchedFamily())) << glyphs.MatchedFamily();
    const std::set<char> distinct(ramp.bySlot.begin(), ramp.bySlot.end());
    EXPECT_GE(distinct.size(), 20u) << ramp.Text();
    EXPECT_EQ(ramp[0], ' ') << ramp.Text();
    EXPECT_NE(std::string("@MWB#&%").find(ramp[63]), std::string::npos) << ramp.Text();

    // Each character sits at or above its own count, and its count's slot holds it.
    Raster surface(kGlyphSurfaceSize, kGlyphSurfaceSize);
    glyphs.Begin();
    for (std::size_t slot = 0; slot < 64; ++slot) {
        // The surface is reused, and the source paints only the character's own cell. Without this
        // fill, ink left beside the cell would be counted for the next character.
        surface.Fill(kWhite);
        glyphs.Draw(ramp[slot], surface);
        int black = 0;
        for (int y = 0; y < kMeasureSize; ++y)
            for (int x = 0; x < kMeasureSize; ++x) black += surface.At(x, y) == kBlack;
        // This must stop the test before the next line, as it also keeps the count within the
        // ramp's 64 slots.
        ASSERT_LE(static_cast<std::size_t>(black), slot) << ramp.Text();
        // If a character with 12 black pixels fills slots 12 to 14, then drawing the one in slot
        // 14 counts 12, and slot 12 must hold the same character.
        EXPECT_EQ(ramp[static_cast<std::size_t>(black)], ramp[slot]) << ramp.Text();
    }
    glyphs.End();
}

// Monochrome rendering: nothing but black and white, and the cell is painted white over old ink.
TEST(FontconfigGlyphSource, DrawsOnlyBlackOnAnOpaqueWhiteCell) {
    FontconfigGlyphSource glyphs;
    Raster surface(kGlyphSurfaceSize, kGlyphSurfaceSize);
    surface.Fill(kBlack);
    glyphs.Draw('.', surface);
    int black = 0;
    for (int y = 0; y < kMeasureSize; ++y) {
        // Only the first six columns are taken as the cell; those to the right may still hold the
        // black fill.
        for (int x = 0; x < 6; ++x) {
            const Pixel p = surface.At(x, y);
            ASSERT_TRUE(p == kBlack || p == kWhite) << x << "," << y;
            black += p == kBlack;
        }
    }
    EXPECT_GT(black, 0) << "the full stop has ink";
    EXPECT_LT(black, 8) << "old ink inside the cell must be painted over";
}

TEST(FontconfigGlyphSource, RefusesAFallbackThatIsNoCourier) {
    // Fontconfig answers an unknown family with its nearest substitute instead of failing, so the
    // source has to check the matched name itself. The error must name the font package to
    // install.
    FontconfigGlyphSource glyphs("Tessaro No Such Family Xq");
    try {
        BuildGlyphRamp(DocumentMode::Characters, glyphs, 0);
        ADD_FAILURE() << "a fallback font was accepted";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("fonts-urw-base35"), std::string::npos) << e.what();
    }
}

TEST(FontconfigGlyphSource, CourierLikeFamilies) {
    for (const char* yes : {"Nimbus Mono PS", "Nimbus Mono L", "Courier", "Courier New",
                            "courier 10 pitch", "FreeMono", "TeX Gyre Cursor"}) {
        EXPECT_TRUE(IsCourierLikeFamily(yes)) << yes;
    }
    // Neither "Nimbus" nor "Mono" is enough by itself, and an empty name is refused.
    for (const char* no :
         {"", "DejaVu Sans", "DejaVu Sans Mono", "Liberation Sans", "Nimbus Sans", "Mono"}) {
        EXPECT_FALSE(IsCourierLikeFamily(no)) << no;
    }
}

}  // namespace
}  // namespace tessaro
