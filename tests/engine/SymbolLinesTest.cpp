// Matching line by line while the sub-samples still arrive gives the cells of matching the whole
// picture at once, whatever the steps the rows become final in: dithering carries its error from
// line to line the same way.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/Symbols.h"
#include "engine/Cells.h"
#include "engine/symbols/SymbolSet.h"

namespace tessaro {
namespace {

constexpr int kColumns = 13;
constexpr int kLines = 7;

// Sub-samples with edges, gradients and noise, so that every cell has a shape to choose.
Raster Busy() {
    Raster r(kColumns * kSymbolGrid.x, kLines * kSymbolGrid.y);
    std::uint32_t state = 12345;
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x) {
            state = state * 1664525u + 1013904223u;
            const int noise = static_cast<int>(state >> 27);
            const int edge = (x / 5 + y / 7) % 2 == 0 ? 180 : 40;
            r.Set(x, y,
                  MakePixel(static_cast<std::uint8_t>(edge + noise),
                            static_cast<std::uint8_t>(x * 255 / r.Width()),
                            static_cast<std::uint8_t>(y * 255 / r.Height() / 2 + noise * 3)));
        }
    return r;
}

bool SameCell(const Cell& a, const Cell& b) {
    return a.glyph == b.glyph && a.foreground == b.foreground && a.background == b.background &&
           a.foregroundSet == b.foregroundSet && a.backgroundSet == b.backgroundSet;
}

struct LinesCase {
    const char* name;
    SymbolSets sets;
    SymbolStyle style;
};

class SymbolLinesMatch : public testing::TestWithParam<LinesCase> {};

TEST_P(SymbolLinesMatch, AsTheWholePictureDoes) {
    const LinesCase& c = GetParam();
    FontconfigCellGlyphSource glyphs;
    const SymbolTable table =
        BuildSymbolTable(c.sets, c.sets.Has(SymbolSetName::Ascii) ? &glyphs : nullptr);
    const Raster subsamples = Busy();
    const CellGrid whole = MatchSymbols(subsamples, table, c.style);
    // Rows become final one at a time, in uneven runs, or only at the end.
    const std::vector<std::vector<std::uint64_t>> steps = {
        {},
        {1, 5, 12, 13, 30, 31, 47, 60, 61, 83},
        {12, 24, 36, 48, 60, 72, 84},
        {83, 84, 84},
    };
    for (const auto& finals : steps) {
        SymbolLines lines(table, c.style);
        for (const std::uint64_t rows : finals) lines.MatchUpTo(subsamples, rows);
        const CellGrid streamed = lines.Finish(subsamples);
        ASSERT_EQ(streamed.Columns(), whole.Columns());
        ASSERT_EQ(streamed.Lines(), whole.Lines());
        for (int l = 0; l < whole.Lines(); ++l)
            for (int k = 0; k < whole.Columns(); ++k)
                EXPECT_TRUE(SameCell(streamed.At(k, l), whole.At(k, l)))
                    << "cell " << k << "," << l << " after " << finals.size() << " steps";
    }
}

SymbolStyle Style(Dither dither, TerminalColours palette = TerminalColours::Full,
                  bool mono = false) {
    SymbolStyle s;
    s.dither = dither;
    s.palette = palette;
    s.monochrome = mono;
    s.backdrop = Backdrop::Dark;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SymbolLinesMatch,
    testing::Values(
        LinesCase{"blocks", {SymbolSetName::Block, SymbolSetName::Quad}, Style(Dither::None)},
        LinesCase{"ascii_ink", {SymbolSetName::Ascii, SymbolSetName::Sextant}, Style(Dither::None)},
        LinesCase{"diffusion_256",
                  {SymbolSetName::Block, SymbolSetName::Quad},
                  Style(Dither::Diffusion, TerminalColours::Xterm256)},
        LinesCase{"ordered_16",
                  {SymbolSetName::Sextant},
                  Style(Dither::Ordered, TerminalColours::Basic16)},
        LinesCase{"mono_diffusion",
                  {SymbolSetName::Block, SymbolSetName::Quad, SymbolSetName::Sextant},
                  Style(Dither::Diffusion, TerminalColours::Full, true)}),
    [](const testing::TestParamInfo<LinesCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tessaro
