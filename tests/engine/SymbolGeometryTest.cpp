// The table of symbol shapes read both ways: from every code point to its shape and back, each
// shape once in its geometry, the sextants' and octants' runs and the patterns they leave to older
// characters, a few shapes' sub-samples against masks worked out by hand, and the rectangles a
// drawing of a shape is made of.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/Symbols.h"
#include "engine/symbols/SymbolSet.h"

namespace tessaro {
namespace {

std::string Hex(char32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
    return text;
}

// A mask written row by row, top first; bit x of a row's byte is sub-sample column x, so 0x0F
// is the left half of the row.
CoverageMask MaskFromRows(const std::array<std::uint8_t, kMaskRows>& rows) {
    CoverageMask mask;
    for (int y = 0; y < kMaskRows; ++y)
        for (int x = 0; x < kSymbolGrid.x; ++x)
            if ((rows[static_cast<std::size_t>(y)] >> x & 1u) != 0) mask.Set(x, y);
    return mask;
}

TEST(SymbolGeometry, EverySymbolReadsBothWaysAndEachShapeIsOnceInItsGeometry) {
    int symbols = 0;
    for (const SymbolGeometry& g : SymbolGeometries()) {
        ASSERT_LE(g.columns * g.rows, kMaxParts) << g.name;
        std::set<char32_t> codes;
        std::set<std::pair<std::uint64_t, int>> shapes;
        for (std::size_t i = 0; i < g.symbols.size(); ++i, ++symbols) {
            const char32_t code = g.symbols[i].code;
            const SymbolParts shape = g.ShapeAt(i);
            SCOPED_TRACE(std::string(g.name) + " " + Hex(code));
            EXPECT_TRUE(codes.insert(code).second) << "code point twice";
            EXPECT_TRUE(shapes.insert({shape.parts, shape.ink}).second) << "shape twice";
            if (g.columns * g.rows < kMaxParts) {
                EXPECT_EQ(shape.parts >> (g.columns * g.rows), 0u) << "a part off the grid";
            }
            EXPECT_EQ(g.PartsOf(code), shape);
            EXPECT_EQ(g.CodeOf(shape), code);
            // A code point several geometries hold (the half blocks) is drawn as each inks it.
            const std::optional<SymbolParts> anywhere = SymbolPartsOf(code);
            ASSERT_TRUE(anywhere.has_value());
            EXPECT_EQ(InkOf(*anywhere), InkOf(shape));
        }
    }
    EXPECT_EQ(symbols, 15 + 16 + 64 + 256 + 256 + 15 + 3);
}

TEST(SymbolGeometry, EachGeometricSetHasAGeometryAndAsciiNone) {
    for (std::size_t i = 0; i < kSymbolSetCount; ++i) {
        const auto set = static_cast<SymbolSetName>(i);
        const SymbolGeometry* g = GeometryNamed(NameOf(set));
        EXPECT_EQ(g == nullptr, set == SymbolSetName::Ascii) << NameOf(set);
        if (g == nullptr) continue;
        const std::vector<Symbol> symbols = GeometricSymbols(set);
        ASSERT_EQ(symbols.size(), g->symbols.size()) << NameOf(set);
        for (std::size_t k = 0; k < symbols.size(); ++k)
            EXPECT_EQ(symbols[k].code, g->symbols[k].code) << NameOf(set) << " " << k;
    }
}

TEST(SymbolGeometry, AShapeOnAnotherGridOrWithOtherInkHasNoCode) {
    const SymbolGeometry& quad = *GeometryNamed("quad");
    EXPECT_EQ(quad.CodeOf({2, 2, PartStroke::Fill, 255, 0b1001}), U'\u259A');
    EXPECT_EQ(quad.CodeOf({2, 3, PartStroke::Fill, 255, 0b1001}), std::nullopt);
    EXPECT_EQ(quad.CodeOf({2, 2, PartStroke::Dot, 255, 0b1001}), std::nullopt);
    EXPECT_EQ(quad.CodeOf({2, 2, PartStroke::Fill, 128, 0b1001}), std::nullopt);
    EXPECT_EQ(GeometryNamed("shade")->CodeOf({1, 1, PartStroke::Fill, 128, 1}), U'\u2592');
    EXPECT_EQ(quad.PartsOf(U'\u2801'), std::nullopt);
}

// U+1FB00 to U+1FB3B hold the 64 sextant patterns in order but the four that the space and the
// block elements draw already; the code points either side are no sextants.
TEST(SymbolGeometry, TheSextantRunLeavesOutExactlyThePatternsOlderCharactersDraw) {
    const SymbolGeometry& sextant = *GeometryNamed("sextant");
    ASSERT_EQ(sextant.symbols.size(), 64u);
    std::vector<std::pair<std::uint64_t, char32_t>> outside;
    char32_t expected = U'\U0001FB00';
    for (const GeometrySymbol& s : sextant.symbols) {
        if (s.code >= U'\U0001FB00' && s.code <= U'\U0001FB3B') {
            EXPECT_EQ(s.code, expected++) << "pattern " << s.parts;
        } else {
            outside.push_back({s.parts, s.code});
        }
    }
    EXPECT_EQ(expected, U'\U0001FB3C');
    const std::vector<std::pair<std::uint64_t, char32_t>> older = {
        {0, U' '}, {21, U'\u258C'}, {42, U'\u2590'}, {63, U'\u2588'}};
    EXPECT_EQ(outside, older);
    for (char32_t code = U'\U0001FB00'; code <= U'\U0001FB3B'; ++code)
        EXPECT_TRUE(sextant.PartsOf(code).has_value()) << Hex(code);
    EXPECT_EQ(SymbolPartsOf(U'\U0001FAFF'), std::nullopt);
    EXPECT_EQ(SymbolPartsOf(U'\U0001FB3C'), std::nullopt);
    // Each side of the left column's place: patterns 20 and 22.
    EXPECT_EQ(sextant.PartsOf(U'\U0001FB13')->parts, 20u);
    EXPECT_EQ(sextant.PartsOf(U'\U0001FB14')->parts, 22u);
}

// The octants' parts are numbered as text is read, 1 2 / 3 4 / 5 6 / 7 8, and a character's
// name lists the parts it inks. U+1CD00 to U+1CDE5 take the patterns in order of their value,
// skipping the 26 that older characters draw; those keep their characters.
TEST(SymbolGeometry, EachOctantInksThePartsItsNameLists) {
    const struct {
        char32_t code;
        const char* parts;
    } cases[] = {
        // Along the run, with what it skips before each.
        {U'\U0001CD00', "3"},
        {U'\U0001CD20', "146"},
        {U'\U0001CD45', "157"},
        {U'\U0001CD98', "12468"},
        {U'\U0001CDE5', "2345678"},
        // The older characters: the space, the quadrants two parts high, the quarter blocks.
        {U' ', ""},
        {U'\u2598', "13"},
        {U'\u259D', "24"},
        {U'\u2580', "1234"},
        {U'\u2596', "57"},
        {U'\u258C', "1357"},
        {U'\u259E', "2457"},
        {U'\u259B', "123457"},
        {U'\u2597', "68"},
        {U'\u259A', "1368"},
        {U'\u2590', "2468"},
        {U'\u259C', "123468"},
        {U'\u2584', "5678"},
        {U'\u2599', "135678"},
        {U'\u259F', "245678"},
        {U'\u2588', "12345678"},
        {U'\U0001FB82', "12"},
        {U'\u2582', "78"},
        {U'\U0001FB85', "123456"},
        {U'\u2586', "345678"},
        {U'\U0001CEA8', "1"},
        {U'\U0001CEAB', "2"},
        {U'\U0001CEA3', "7"},
        {U'\U0001CEA0', "8"},
        {U'\U0001FBE6', "35"},
        {U'\U0001FBE7', "46"},
    };
    const SymbolGeometry& octant = *GeometryNamed("octant");
    ASSERT_EQ(octant.symbols.size(), 256u);
    std::set<char32_t> older;
    for (const auto& c : cases) {
        std::uint64_t parts = 0;
        for (const char* d = c.parts; *d != '\0'; ++d) parts |= std::uint64_t{1} << (*d - '1');
        const SymbolParts shape{2, 4, PartStroke::Fill, 255, parts};
        EXPECT_EQ(octant.PartsOf(c.code), shape) << Hex(c.code);
        EXPECT_EQ(octant.CodeOf(shape), c.code) << Hex(c.code);
        // Wherever another geometry has it first, it is drawn the same.
        EXPECT_EQ(InkOf(*SymbolPartsOf(c.code)), InkOf(shape)) << Hex(c.code);
        if (c.code < U'\U0001CD00' || c.code > U'\U0001CDE5') older.insert(c.code);
    }
    EXPECT_EQ(older.size(), 26u);
    // Every other octant lies in the run, which has no gap and nothing either side of it.
    char32_t expected = U'\U0001CD00';
    for (const GeometrySymbol& s : octant.symbols) {
        if (older.count(s.code) == 0) {
            EXPECT_EQ(s.code, expected++) << "pattern " << s.parts;
        }
    }
    EXPECT_EQ(expected, U'\U0001CDE6');
    EXPECT_EQ(SymbolPartsOf(U'\U0001CCFF'), std::nullopt);
    EXPECT_EQ(SymbolPartsOf(U'\U0001CDE6'), std::nullopt);
}

// Masks on the 8 × 12 sub-samples, worked out by hand from what each character looks like.
TEST(SymbolGeometry, MasksOfHandCheckedSymbols) {
    const struct {
        char32_t code;
        std::array<std::uint8_t, kMaskRows> rows;
    } cases[] = {
        // Quadrants upper left and lower right: the top six rows' left half, the bottom six's
        // right half.
        {U'\u259A', {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}},
        // Sextant 22: the upper right third, and the middle and lower left, four rows each.
        {U'\U0001FB14', {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F}},
        // Braille dots 1, 4 and 8: the middle two columns of each half, in the middle row of the
        // dot's three (rows 1 and 10).
        {U'\u2889', {0x00, 0x66, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x60, 0x00}},
        // Octant 12468: the top row and the right column, three sub-sample rows a part.
        {U'\U0001CD98', {0xFF, 0xFF, 0xFF, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}},
        // Middle left one quarter (octant 35): the left half of rows 3 to 8.
        {U'\U0001FBE6', {0, 0, 0, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0, 0, 0}},
        // Lower one quarter: the bottom three rows.
        {U'\u2582', {0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF}},
        // Left three eighths: three columns all the way down.
        {U'\u258D', {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
    };
    for (const auto& c : cases) {
        const std::optional<SymbolParts> shape = SymbolPartsOf(c.code);
        ASSERT_TRUE(shape.has_value()) << Hex(c.code);
        const SubsampleInk ink = InkOf(*shape);
        const CoverageMask mask = MaskFromRows(c.rows);
        EXPECT_EQ(MaskOf(ink), mask) << Hex(c.code);
        for (int i = 0; i < kMaskBits; ++i)
            EXPECT_EQ(ink[static_cast<std::size_t>(i)],
                      mask.Test(i % kSymbolGrid.x, i / kSymbolGrid.x) ? 255 : 0)
                << Hex(c.code) << " sub-sample " << i;
    }
}

// A shape whose edges fall inside sub-samples inks them by the share it covers: the lower one
// eighth is a row and a half of twelve; a shade inks every sub-sample alike.
TEST(SymbolGeometry, PartlyCoveredSubsamplesHoldTheirShareOfInk) {
    const SubsampleInk eighth = InkOf(*SymbolPartsOf(U'\u2581'));
    const SubsampleInk light = InkOf(*SymbolPartsOf(U'\u2591'));
    for (int i = 0; i < kMaskBits; ++i) {
        const int row = i / kSymbolGrid.x;
        EXPECT_EQ(eighth[static_cast<std::size_t>(i)], row == 11 ? 255 : row == 10 ? 128 : 0) << i;
        EXPECT_EQ(light[static_cast<std::size_t>(i)], 64) << i;
    }
}

// Every block element drawn in eighths is one rectangle, the cell's whole width or height, on one
// of its edges: a stray part anywhere in the table shows as a second rectangle or a gap.
TEST(SymbolGeometry, EveryEighthsBlockIsOneRectangleOnAnEdgeOfTheCell) {
    for (const char* name : {"block", "eighths"}) {
        const SymbolGeometry& g = *GeometryNamed(name);
        for (std::size_t i = 0; i < g.symbols.size(); ++i) {
            const std::vector<PartRectangle> r = RectanglesOf(g.ShapeAt(i));
            if (g.symbols[i].code == U' ') {
                EXPECT_TRUE(r.empty());
                continue;
            }
            ASSERT_EQ(r.size(), 1u) << Hex(g.symbols[i].code);
            const bool across = r[0].left == 0 && r[0].right == g.columns &&
                                (r[0].top == 0 || r[0].bottom == g.rows);
            const bool down = r[0].top == 0 && r[0].bottom == g.rows &&
                              (r[0].left == 0 || r[0].right == g.columns);
            EXPECT_TRUE(across || down) << Hex(g.symbols[i].code);
        }
    }
}

TEST(SymbolGeometry, ShapesAreDrawnAsFewRectangles) {
    const struct {
        char32_t code;
        std::vector<PartRectangle> rectangles;
    } cases[] = {
        {U' ', {}},
        {U'\u2588', {{0, 0, 8, 8}}},
        {U'\u2582', {{0, 6, 8, 8}}},
        {U'\U0001FB87', {{6, 0, 8, 8}}},
        {U'\u259A', {{0, 0, 1, 1}, {1, 1, 2, 2}}},
        {U'\u259B', {{0, 0, 2, 1}, {0, 1, 1, 2}}},
        // Sextant 22 (upper right; middle and lower left) and 45 (upper left, middle right,
        // lower left and right): a run joins the one above only where both ends agree.
        {U'\U0001FB14', {{1, 0, 2, 1}, {0, 1, 1, 3}}},
        {U'\U0001FB2A', {{0, 0, 1, 1}, {0, 1, 2, 2}, {1, 2, 2, 3}}},
        // Braille: each dot its own part, however the dots neighbour.
        {U'\u2847', {{0, 0, 1, 1}, {0, 1, 1, 2}, {0, 2, 1, 3}, {0, 3, 1, 4}}},
        {U'\u2809', {{0, 0, 1, 1}, {1, 0, 2, 1}}},
    };
    for (const auto& c : cases) {
        const std::optional<SymbolParts> shape = SymbolPartsOf(c.code);
        ASSERT_TRUE(shape.has_value()) << Hex(c.code);
        EXPECT_EQ(RectanglesOf(*shape), c.rectangles) << Hex(c.code);
    }
}

}  // namespace
}  // namespace tessaro
