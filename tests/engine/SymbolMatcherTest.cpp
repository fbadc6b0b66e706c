// Matching sub-samples to symbols: every symbol of every set is found again from a cell drawn in
// its own shape, in two colours, over a fixed background, and in tone alone; the sets' shapes
// and code points; the choice of colours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Symbols.h"
#include "engine/Cells.h"
#include "engine/symbols/SymbolSet.h"

namespace tessaro {
namespace {

constexpr Pixel kTeal = MakePixel(20, 140, 130);
constexpr Pixel kPlum = MakePixel(200, 60, 170);

CoverageMask Complement(const CoverageMask& m) {
    CoverageMask c;
    c.words[0] = ~m.words[0];
    c.words[1] = ~m.words[1] & ((std::uint64_t{1} << (kMaskBits - 64)) - 1);
    return c;
}

// One cell of sub-samples: `ink` where the mask inks, `ground` elsewhere.
Raster CellOf(const CoverageMask& mask, Pixel ink, Pixel ground) {
    Raster r(kSymbolGrid.x, kSymbolGrid.y);
    for (int y = 0; y < kSymbolGrid.y; ++y)
        for (int x = 0; x < kSymbolGrid.x; ++x) r.Set(x, y, mask.Test(x, y) ? ink : ground);
    return r;
}

// One cell of sub-samples as the symbol is drawn: each sub-sample `ground` plus the symbol's
// share of it in `ink` (the mask's cell for a geometric symbol, a smoothed glyph for ASCII).
Raster CellDrawn(const Symbol& s, Pixel ink, Pixel ground) {
    Raster r(kSymbolGrid.x, kSymbolGrid.y);
    auto mix = [](int a, int b, int share) {
        return static_cast<std::uint8_t>((b * 255 + (a - b) * share + 127) / 255);
    };
    for (int y = 0; y < kSymbolGrid.y; ++y)
        for (int x = 0; x < kSymbolGrid.x; ++x) {
            const int share = s.ink[static_cast<std::size_t>(y * kSymbolGrid.x + x)];
            r.Set(x, y,
                  MakePixel(mix(RedOf(ink), RedOf(ground), share),
                            mix(GreenOf(ink), GreenOf(ground), share),
                            mix(BlueOf(ink), BlueOf(ground), share)));
        }
    return r;
}

// Whether two cells differ by at most one step in any channel of any sub-sample.
bool NearlyEqual(const Raster& a, const Raster& b) {
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const Pixel p = a.Row(y)[x];
            const Pixel q = b.Row(y)[x];
            if (std::abs(RedOf(p) - RedOf(q)) > 1 || std::abs(GreenOf(p) - GreenOf(q)) > 1 ||
                std::abs(BlueOf(p) - BlueOf(q)) > 1)
                return false;
        }
    return true;
}

const Symbol* Find(const SymbolTable& table, char32_t code) {
    for (const Symbol& s : table.symbols)
        if (s.code == code) return &s;
    return nullptr;
}

bool HasMask(const SymbolTable& table, const CoverageMask& mask) {
    for (const Symbol& s : table.symbols)
        if (s.mask == mask) return true;
    return false;
}

struct SetCase {
    const char* name;
    SymbolSets sets;
};

class EverySymbol : public testing::TestWithParam<SetCase> {
  protected:
    SymbolTable Table() {
        return BuildSymbolTable(GetParam().sets,
                                GetParam().sets.Has(SymbolSetName::Ascii) ? &glyphs_ : nullptr);
    }
    FontconfigCellGlyphSource glyphs_;
};

TEST_P(EverySymbol, TwoColoursFindTheSymbolAndItsColours) {
    const SymbolTable table = Table();
    ASSERT_FALSE(table.symbols.empty());
    for (const Symbol& s : table.symbols) {
        // As the symbol is drawn: an ASCII glyph's smoothed strokes, a geometric symbol's mask.
        const Raster drawn = CellDrawn(s, kTeal, kPlum);
        const Cell cell = MatchSymbols(drawn, table, {}).At(0, 0);
        const Symbol* chosen = Find(table, cell.glyph);
        ASSERT_NE(chosen, nullptr);
        // Both colours are free, so a shape and its complement in swapped colours draw the same
        // cell; the table's own shape wins unless the table has both.
        if (!HasMask(table, Complement(s.mask))) {
            EXPECT_EQ(cell.glyph, s.code) << std::hex << static_cast<unsigned>(s.code);
        }
        // Masks give exact means; smoothed ink, colours within rounding.
        const Raster shown = CellDrawn(*chosen, cell.foreground, cell.background);
        if (table.graded == 0) {
            EXPECT_EQ(shown, drawn) << std::hex << static_cast<unsigned>(s.code);
        } else {
            EXPECT_TRUE(NearlyEqual(shown, drawn)) << std::hex << static_cast<unsigned>(s.code);
        }
        EXPECT_TRUE(cell.foregroundSet && cell.backgroundSet);
    }
}

TEST_P(EverySymbol, ForegroundOnlyFindsTheSymbolOverTheBackdrop) {
    const SymbolTable table = Table();
    SymbolStyle style;
    style.foregroundOnly = true;
    for (Backdrop backdrop : {Backdrop::Light, Backdrop::Dark}) {
        style.backdrop = backdrop;
        const Pixel ground = DefaultColoursOn(backdrop).background;
        for (const Symbol& s : table.symbols) {
            const Cell cell =
                MatchSymbols(CellOf(s.mask, kTeal, ground), table, style).At(0, 0);
            EXPECT_EQ(cell.glyph, s.code) << std::hex << static_cast<unsigned>(s.code);
            EXPECT_FALSE(cell.backgroundSet);
            if (s.mask.Count() > 0) {
                EXPECT_EQ(cell.foreground, kTeal);
            }
        }
    }
}

TEST_P(EverySymbol, MonochromeFindsTheSymbolInTheDefaultColours) {
    const SymbolTable table = Table();
    SymbolStyle style;
    style.monochrome = true;
    for (Backdrop backdrop : {Backdrop::Light, Backdrop::Dark}) {
        style.backdrop = backdrop;
        const DefaultColours colours = DefaultColoursOn(backdrop);
        for (const Symbol& s : table.symbols) {
            const Cell cell =
                MatchSymbols(CellOf(s.mask, colours.ink, colours.background), table, style)
                    .At(0, 0);
            EXPECT_EQ(cell.glyph, s.code) << std::hex << static_cast<unsigned>(s.code);
            EXPECT_FALSE(cell.foregroundSet || cell.backgroundSet);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, EverySymbol,
                         testing::Values(SetCase{"ascii", {SymbolSetName::Ascii}},
                                         SetCase{"block", {SymbolSetName::Block}},
                                         SetCase{"quad", {SymbolSetName::Quad}},
                                         SetCase{"sextant", {SymbolSetName::Sextant}},
                                         SetCase{"octant", {SymbolSetName::Octant}},
                                         SetCase{"braille", {SymbolSetName::Braille}},
                                         SetCase{"all",
                                                 {SymbolSetName::Ascii, SymbolSetName::Block,
                                                  SymbolSetName::Quad, SymbolSetName::Sextant,
                                                  SymbolSetName::Octant, SymbolSetName::Braille}}),
                         test::CaseName<SetCase>);

TEST(SymbolSets, GeometricSetsHaveEveryPatternOnceWithItsCodePoint) {
    struct Expected {
        SymbolSetName set;
        std::size_t count;
        std::vector<std::pair<char32_t, std::vector<std::pair<int, int>>>> samples;
    };
    // A few code points with one inked sub-sample each they must cover.
    const std::vector<Expected> table = {
        {SymbolSetName::Block, 15, {{U'\u2584', {{0, 11}, {7, 6}}}, {U'\u258F', {{0, 0}}}}},
        {SymbolSetName::Quad, 16, {{U'\u2598', {{0, 0}, {3, 5}}}, {U'\u259F', {{7, 0}, {0, 11}}}}},
        {SymbolSetName::Sextant,
         64,
         {{U'\U0001FB00', {{0, 0}, {3, 3}}}, {U'\U0001FB3B', {{7, 0}, {0, 11}}}}},
        {SymbolSetName::Octant,
         256,
         {{U'\U0001CD00', {{0, 3}, {3, 5}}}, {U'\U0001CEA0', {{4, 9}, {7, 11}}}}},
        {SymbolSetName::Braille, 256, {{U'\u2801', {{1, 1}}}, {U'\u28C0', {{1, 10}, {5, 10}}}}},
    };
    for (const Expected& e : table) {
        const std::vector<Symbol> symbols = GeometricSymbols(e.set);
        EXPECT_EQ(symbols.size(), e.count) << NameOf(e.set);
        // The matcher is offered every one of them.
        EXPECT_EQ(BuildSymbolTable({e.set}, nullptr).symbols.size(), e.count) << NameOf(e.set);
        std::set<char32_t> codes;
        std::set<std::pair<std::uint64_t, std::uint64_t>> masks;
        for (const Symbol& s : symbols) {
            codes.insert(s.code);
            masks.insert({s.mask.words[0], s.mask.words[1]});
        }
        EXPECT_EQ(codes.size(), e.count) << NameOf(e.set);
        EXPECT_EQ(masks.size(), e.count) << NameOf(e.set);
        for (const auto& [code, inked] : e.samples) {
            const auto it = std::find_if(symbols.begin(), symbols.end(),
                                         [&](const Symbol& s) { return s.code == code; });
            ASSERT_NE(it, symbols.end()) << std::hex << static_cast<unsigned>(code);
            for (auto [x, y] : inked)
                EXPECT_TRUE(it->mask.Test(x, y)) << std::hex << static_cast<unsigned>(code);
            EXPECT_LT(it->mask.Count(), kMaskBits);
        }
    }
}

// Every braille pattern's code point is U+2800 plus bit (d - 1) for each raised dot d, and the
// dots are numbered as braille numbers them, not as the cell is read:
//   1 4
//   2 5
//   3 6
//   7 8
// Each dot's quarter of a column (4 x 3 sub-samples) holds ink exactly when that dot is raised.
TEST(SymbolSets, EveryBraillePatternInksTheDotsItsCodePointRaises) {
    constexpr int kDotAt[4][2] = {{1, 4}, {2, 5}, {3, 6}, {7, 8}};
    constexpr int kWidth = kSymbolGrid.x / 2;
    constexpr int kHeight = kSymbolGrid.y / 4;
    const SymbolTable table = BuildSymbolTable({SymbolSetName::Braille}, nullptr);
    for (unsigned pattern = 0; pattern < 256; ++pattern) {
        const char32_t code = U'\u2800' + pattern;
        const Symbol* symbol = Find(table, code);
        ASSERT_NE(symbol, nullptr) << std::hex << static_cast<unsigned>(code);
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 2; ++column) {
                const int dot = kDotAt[row][column];
                const bool raised = (pattern >> (dot - 1) & 1u) != 0;
                bool inked = false;
                for (int y = row * kHeight; y < (row + 1) * kHeight; ++y)
                    for (int x = column * kWidth; x < (column + 1) * kWidth; ++x)
                        inked = inked || symbol->mask.Test(x, y);
                EXPECT_EQ(inked, raised) << "U+" << std::hex << static_cast<unsigned>(code)
                                         << std::dec << " dot " << dot;
            }
    }
}

TEST(SymbolSets, NamesGoBothWays) {
    for (const char* name : {"ascii", "block", "quad", "sextant", "octant", "braille"}) {
        const auto set = SymbolSetFromName(name);
        ASSERT_TRUE(set.has_value()) << name;
        EXPECT_EQ(NameOf(*set), name);
    }
    EXPECT_FALSE(SymbolSetFromName("Block").has_value());
    EXPECT_FALSE(SymbolSetFromName("").has_value());
}

TEST(SymbolSets, AsciiShapesAreDrawnAndDistinguishable) {
    FontconfigCellGlyphSource glyphs;
    const SymbolTable table = BuildSymbolTable({SymbolSetName::Ascii}, &glyphs);
    // Letters that differ in a font drawn at this size keep shapes of their own.
    EXPECT_GT(table.symbols.size(), 80u);
    const Symbol* space = Find(table, U' ');
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->mask.Count(), 0);
    // A page draws the underscore as a hairline at the bottom of its cell, below the baseline:
    // ink in the bottom row, none in the top half. Thinner than half a sub-sample, it inks no
    // sub-sample at least half, so the space, first with that empty mask, stands for it.
    const SubsampleInk underscore = glyphs.Cover('_');
    EXPECT_GT(underscore[11 * kSymbolGrid.x + 4], 0);
    EXPECT_EQ(underscore[2 * kSymbolGrid.x + 4], 0);
    EXPECT_EQ(Find(table, U'_'), nullptr);
}

TEST(MatchSymbols, CellsFollowTheGridAndAnEmptyTableGivesSpaces) {
    Raster picture(3 * kSymbolGrid.x + 5, 2 * kSymbolGrid.y + 11);
    picture.Fill(kTeal);
    const SymbolTable table = BuildSymbolTable({SymbolSetName::Quad}, nullptr);
    const CellGrid grid = MatchSymbols(picture, table, {});
    EXPECT_EQ(grid.Columns(), 3);
    EXPECT_EQ(grid.Lines(), 2);
    // A flat cell is one colour, foreground and background alike, so neighbours share a run.
    EXPECT_EQ(grid.At(2, 1).foreground, kTeal);
    EXPECT_EQ(grid.At(2, 1).background, kTeal);
    const CellGrid empty = MatchSymbols(picture, SymbolTable{}, {});
    EXPECT_EQ(empty.At(1, 1).glyph, U' ');
}

TEST(MatchSymbols, FlatCellsKeepTheirColourWhateverTheSet) {
    FontconfigCellGlyphSource glyphs;
    const SymbolSets cases[] = {{SymbolSetName::Ascii},
                                {SymbolSetName::Block},
                                {SymbolSetName::Ascii, SymbolSetName::Sextant}};
    for (const SymbolSets& sets : cases) {
        const SymbolTable table = BuildSymbolTable(sets, &glyphs);
        Raster picture(2 * kSymbolGrid.x, kSymbolGrid.y);
        picture.Fill(kPlum);
        const CellGrid grid = MatchSymbols(picture, table, {});
        for (int column = 0; column < 2; ++column) {
            EXPECT_EQ(grid.At(column, 0).foreground, kPlum);
            EXPECT_EQ(grid.At(column, 0).background, kPlum);
        }
    }
}

// In tone alone and without dithering, each sub-sample is drawn in whichever default colour is
// nearer (on a dark backdrop the ink is a light grey of tone 204, the ground 24): a flat grey
// becomes empty or full, and a cell light above and dark below takes the upper half.
TEST(MatchSymbols, MonochromeDrawsEachSubSampleInTheNearerColour) {
    struct Case {
        const char* what;
        std::uint8_t upper;
        std::uint8_t lower;
        char32_t symbol;
    };
    const Case cases[] = {
        {"grey below the midpoint", 100, 100, U' '},
        {"grey above the midpoint", 130, 130, U'\u2588'},
        {"light above dark", 190, 40, U'\u2580'},
        {"dim above dark: still the upper half", 140, 20, U'\u2580'},
    };
    const SymbolTable table = BuildSymbolTable({SymbolSetName::Block}, nullptr);
    SymbolStyle style;
    style.monochrome = true;
    style.backdrop = Backdrop::Dark;
    for (const Case& c : cases) {
        Raster cell(kSymbolGrid.x, kSymbolGrid.y);
        for (int y = 0; y < kSymbolGrid.y; ++y)
            for (int x = 0; x < kSymbolGrid.x; ++x) {
                const std::uint8_t v = y < kSymbolGrid.y / 2 ? c.upper : c.lower;
                cell.Set(x, y, MakePixel(v, v, v));
            }
        EXPECT_EQ(MatchSymbols(cell, table, style).At(0, 0).glyph, c.symbol) << c.what;
    }
}

TEST(MatchSymbols, ColoursAreTheMeansOfTheInkedAndTheOtherSubSamples) {
    // The upper half in two shades of teal-ish, the lower half plum: the half block wins and
    // its foreground is the mean of the upper shades.
    Raster cell(kSymbolGrid.x, kSymbolGrid.y);
    for (int y = 0; y < kSymbolGrid.y; ++y)
        for (int x = 0; x < kSymbolGrid.x; ++x)
            cell.Set(x, y,
                     y >= 6 ? kPlum : (x % 2 ? MakePixel(20, 140, 130) : MakePixel(40, 160, 150)));
    const SymbolTable table = BuildSymbolTable({SymbolSetName::Block}, nullptr);
    const Cell c = MatchSymbols(cell, table, {}).At(0, 0);
    const bool upper = c.glyph == U'\u2580';
    ASSERT_TRUE(upper || c.glyph == U'\u2584');
    EXPECT_EQ(upper ? c.foreground : c.background, MakePixel(30, 150, 140));
    EXPECT_EQ(upper ? c.background : c.foreground, kPlum);
}

}  // namespace
}  // namespace tessaro
