// Dithering keeps the mean tone and colour of a flat area, whatever the palette, the symbols or
// the ramp can show of it; without dithering a flat area is one level.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "EngineTestSupport.h"
#include "engine/Symbols.h"
#include "engine/Cells.h"
#include "engine/ramp/RampCells.h"
#include "engine/symbols/Dither.h"
#include "engine/symbols/SymbolSet.h"

namespace tessaro {
namespace {

constexpr int kColumns = 48;
constexpr int kLines = 32;

Raster Flat(int width, int height, Pixel p) {
    Raster r(width, height);
    r.Fill(p);
    return r;
}

double MeanChannel(const CellGrid& grid, int channel) {
    double sum = 0;
    for (int l = 0; l < grid.Lines(); ++l)
        for (int c = 0; c < grid.Columns(); ++c) {
            const Pixel p = grid.At(c, l).background;
            sum += channel == 0 ? RedOf(p) : channel == 1 ? GreenOf(p) : BlueOf(p);
        }
    return sum / (grid.Lines() * grid.Columns());
}

struct PaletteCase {
    const char* name;
    TerminalColours palette;
    Dither dither;
    Pixel colour;
    double tolerance;  // per channel, in 0..255
};

class PaletteDither : public testing::TestWithParam<PaletteCase> {};

TEST_P(PaletteDither, FlatColourKeepsItsMean) {
    const PaletteCase& c = GetParam();
    SymbolStyle style;
    style.palette = c.palette;
    style.dither = c.dither;
    const SymbolTable table = BuildSymbolTable({SymbolSetName::Block}, nullptr);
    const CellGrid grid = MatchSymbols(
        Flat(kColumns * kSymbolGrid.x, kLines * kSymbolGrid.y, c.colour), table, style);
    EXPECT_NEAR(MeanChannel(grid, 0), RedOf(c.colour), c.tolerance);
    EXPECT_NEAR(MeanChannel(grid, 1), GreenOf(c.colour), c.tolerance);
    EXPECT_NEAR(MeanChannel(grid, 2), BlueOf(c.colour), c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PaletteDither,
    testing::Values(PaletteCase{"basic16_diffusion", TerminalColours::Basic16, Dither::Diffusion,
                                MakePixel(100, 150, 60), 4.0},
                    PaletteCase{"basic16_ordered", TerminalColours::Basic16, Dither::Ordered,
                                MakePixel(128, 128, 128), 12.0},
                    PaletteCase{"xterm256_diffusion", TerminalColours::Xterm256, Dither::Diffusion,
                                MakePixel(77, 181, 33), 2.0},
                    PaletteCase{"xterm256_ordered", TerminalColours::Xterm256, Dither::Ordered,
                                MakePixel(117, 117, 200), 6.0}),
    test::CaseName<PaletteCase>);

TEST(PaletteDither, WithoutDitheringAFlatAreaIsOnePaletteColour) {
    SymbolStyle style;
    style.palette = TerminalColours::Basic16;
    const SymbolTable table = BuildSymbolTable({SymbolSetName::Block}, nullptr);
    const CellGrid grid = MatchSymbols(
        Flat(8 * kSymbolGrid.x, 4 * kSymbolGrid.y, MakePixel(100, 150, 60)), table, style);
    for (int l = 0; l < grid.Lines(); ++l)
        for (int c = 0; c < grid.Columns(); ++c)
            EXPECT_TRUE(grid.At(c, l).SameColours(grid.At(0, 0)));
}

// The mean tone the cells of a monochrome style draw, as a share of the way from background
// (0) to ink (1).
double MeanInk(const CellGrid& grid, const SymbolTable& table) {
    double inked = 0;
    for (int l = 0; l < grid.Lines(); ++l)
        for (int c = 0; c < grid.Columns(); ++c)
            for (const Symbol& s : table.symbols)
                if (s.code == grid.At(c, l).glyph) inked += s.mask.Count();
    return inked / (grid.Lines() * grid.Columns() * kMaskBits);
}

TEST(ToneDither, MonochromeKeepsTheMeanToneOfFlatGreys) {
    const SymbolTable table = BuildSymbolTable({SymbolSetName::Block}, nullptr);
    for (Dither dither : {Dither::Diffusion, Dither::Ordered}) {
        for (int grey : {40, 96, 128, 170, 230}) {
            SymbolStyle style;
            style.monochrome = true;
            style.dither = dither;
            const auto g = static_cast<std::uint8_t>(grey);
            const CellGrid grid = MatchSymbols(
                Flat(kColumns * kSymbolGrid.x, kLines * kSymbolGrid.y, MakePixel(g, g, g)), table,
                style);
            // Black ink on white: the share of ink is the darkness.
            EXPECT_NEAR(MeanInk(grid, table), 1.0 - grey / 255.0, 0.03)
                << "grey " << grey << " dither " << static_cast<int>(dither);
        }
    }
}

TEST(ToneDither, RampKeepsTheMeanSlotBetweenItsFewCharacters) {
    // Three characters at slots 0, 31 and 63: a flat grey between them is drawn as a mix.
    GlyphRamp ramp;
    for (std::size_t i = 0; i < GlyphRamp::kSlots; ++i)
        ramp[i] = i < 31 ? '.' : (i < 63 ? '+' : '#');
    const std::vector<RampLevel> levels = RampLevels(ramp);
    ASSERT_EQ(levels.size(), 3u);
    for (Dither dither : {Dither::Diffusion, Dither::Ordered}) {
        for (int grey : {60, 128, 200}) {
            const auto g = static_cast<std::uint8_t>(grey);
            const CellGrid grid = RampCells(Flat(kColumns, kLines, MakePixel(g, g, g)), ramp,
                                            {false, dither, TerminalColours::Full});
            double slots = 0;
            for (int l = 0; l < kLines; ++l)
                for (int c = 0; c < kColumns; ++c)
                    for (const RampLevel& level : levels)
                        if (static_cast<char32_t>(level.glyph) == grid.At(c, l).glyph)
                            slots += level.slot;
            const double wanted = std::clamp(64.0 - 64.0 * grey / 255.0 - 0.5, 0.0, 63.0);
            EXPECT_NEAR(slots / (kColumns * kLines), wanted, 1.5) << grey;
        }
    }
}

// Floyd–Steinberg in the line's own direction (even lines left to right, odd lines right to left):
// one cell's error of 16 (in two channels, the second of the other sign) goes 7 to the next cell
// of its line, and 3, 5 and 1 to the cells below behind, below and below ahead. Shares that would
// leave the picture are lost, never wrapped to the other edge.
struct SpreadCase {
    const char* name;
    int line;
    int column;
    std::array<double, 5> rest;   // what the rest of the cell's own line then holds
    std::array<double, 5> below;  // what the next line starts with
};

class DiffusionSpread : public testing::TestWithParam<SpreadCase> {};

TEST_P(DiffusionSpread, OneCellsErrorReachesItsFourNeighbours) {
    const SpreadCase& c = GetParam();
    DiffusionErrors errors(5, 2);
    for (int line = 0; line <= c.line; ++line) errors.StartLine(line);
    const double error[2] = {16, -32};
    errors.Spread(c.column, error);
    for (int k = 0; k < 5; ++k) {
        if (k == c.column) continue;
        EXPECT_EQ(errors.At(k)[0], c.rest[static_cast<std::size_t>(k)]) << "line, cell " << k;
        EXPECT_EQ(errors.At(k)[1], -2 * c.rest[static_cast<std::size_t>(k)]) << "cell " << k;
    }
    errors.StartLine(c.line + 1);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(errors.At(k)[0], c.below[static_cast<std::size_t>(k)]) << "below, cell " << k;
        EXPECT_EQ(errors.At(k)[1], -2 * c.below[static_cast<std::size_t>(k)]) << "cell " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DiffusionSpread,
    testing::Values(SpreadCase{"left_to_right", 0, 2, {0, 0, 0, 7, 0}, {0, 3, 5, 1, 0}},
                    SpreadCase{"right_to_left", 1, 2, {0, 7, 0, 0, 0}, {0, 1, 5, 3, 0}},
                    SpreadCase{"left_to_right_at_the_end", 2, 4, {0, 0, 0, 0, 0}, {0, 0, 0, 3, 5}},
                    SpreadCase{"right_to_left_at_the_end", 3, 0, {0, 0, 0, 0, 0}, {5, 3, 0, 0, 0}},
                    SpreadCase{
                        "left_to_right_at_the_start", 0, 0, {0, 7, 0, 0, 0}, {5, 1, 0, 0, 0}}),
    test::CaseName<SpreadCase>);

}  // namespace
}  // namespace tessaro
