#include "engine/Symbols.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace tessaro {
namespace {

// The parts [left, right) × [top, bottom) of a grid of 8 × 8 eighths.
constexpr std::uint64_t Eighths(int left, int top, int right, int bottom) {
    std::uint64_t bits = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) bits |= std::uint64_t{1} << (y * 8 + x);
    return bits;
}

// The block elements whose edges fall on the matcher's sub-samples (eighths across, quarters
// down), in the order the block set has always offered them: ties between equally good
// symbols go to the first.
constexpr std::array<GeometrySymbol, 15> kBlock = {{
    {U' ', 0},
    {U'\u2588', Eighths(0, 0, 8, 8)},  // full block
    {U'\u2580', Eighths(0, 0, 8, 4)},  // upper half
    {U'\u2584', Eighths(0, 4, 8, 8)},  // lower half
    {U'\u2582', Eighths(0, 6, 8, 8)},  // lower one quarter
    {U'\u2586', Eighths(0, 2, 8, 8)},  // lower three quarters
    {U'\u2590', Eighths(4, 0, 8, 8)},  // right half
    {U'\u2595', Eighths(7, 0, 8, 8)},  // right one eighth
    {U'\u258F', Eighths(0, 0, 1, 8)},  // left one eighth
    {U'\u258E', Eighths(0, 0, 2, 8)},  // left one quarter
    {U'\u258D', Eighths(0, 0, 3, 8)},  // left three eighths
    {U'\u258C', Eighths(0, 0, 4, 8)},  // left half
    {U'\u258B', Eighths(0, 0, 5, 8)},  // left five eighths
    {U'\u258A', Eighths(0, 0, 6, 8)},  // left three quarters
    {U'\u2589', Eighths(0, 0, 7, 8)},  // left seven eighths
}};

// The other block elements drawn in eighths, whose edges fall between the matcher's rows.
constexpr std::array<GeometrySymbol, 15> kEighths = {{
    {U'\u2581', Eighths(0, 7, 8, 8)},      // lower one eighth
    {U'\u2583', Eighths(0, 5, 8, 8)},      // lower three eighths
    {U'\u2585', Eighths(0, 3, 8, 8)},      // lower five eighths
    {U'\u2587', Eighths(0, 1, 8, 8)},      // lower seven eighths
    {U'\u2594', Eighths(0, 0, 8, 1)},      // upper one eighth
    {U'\U0001FB82', Eighths(0, 0, 8, 2)},  // upper one quarter
    {U'\U0001FB83', Eighths(0, 0, 8, 3)},  // upper three eighths
    {U'\U0001FB84', Eighths(0, 0, 8, 5)},  // upper five eighths
    {U'\U0001FB85', Eighths(0, 0, 8, 6)},  // upper three quarters
    {U'\U0001FB86', Eighths(0, 0, 8, 7)},  // upper seven eighths
    {U'\U0001FB87', Eighths(6, 0, 8, 8)},  // right one quarter
    {U'\U0001FB88', Eighths(5, 0, 8, 8)},  // right three eighths
    {U'\U0001FB89', Eighths(3, 0, 8, 8)},  // right five eighths
    {U'\U0001FB8A', Eighths(2, 0, 8, 8)},  // right three quarters
    {U'\U0001FB8B', Eighths(1, 0, 8, 8)},  // right seven eighths
}};

// Light, medium and dark shade: a quarter, a half and three quarters of the cell's ink, evenly.
constexpr std::array<GeometrySymbol, 3> kShade = {{
    {U'\u2591', 1, 64},
    {U'\u2592', 1, 128},
    {U'\u2593', 1, 191},
}};

// The sixteen quadrant patterns in pattern order (1 upper left, 2 upper right, 4 lower left,
// 8 lower right): Unicode gave them no order of their own.
constexpr std::array<GeometrySymbol, 16> kQuad = {{
    {U' ', 0},
    {U'\u2598', 1},
    {U'\u259D', 2},
    {U'\u2580', 3},
    {U'\u2596', 4},
    {U'\u258C', 5},
    {U'\u259E', 6},
    {U'\u259B', 7},
    {U'\u2597', 8},
    {U'\u259A', 9},
    {U'\u2590', 10},
    {U'\u259C', 11},
    {U'\u2584', 12},
    {U'\u2599', 13},
    {U'\u259F', 14},
    {U'\u2588', 15},
}};

// Which part bit k of a code point's offset in its run inks.
template <int Bits>
using PartOfBit = std::array<int, Bits>;

template <int Bits>
constexpr PartOfBit<Bits> ReadingOrder() {
    PartOfBit<Bits> order{};
    for (int k = 0; k < Bits; ++k) order[static_cast<std::size_t>(k)] = k;
    return order;
}

// A run of code points from `first` holding every pattern of Bits parts, in the order of the
// offsets, but for the patterns that older characters draw already (`drawnBefore`): those keep
// their characters and the run skips them, the next pattern taking the next code point.
template <int Bits>
constexpr std::array<GeometrySymbol, (std::size_t{1} << Bits)> RunOfPatterns(
    char32_t first, PartOfBit<Bits> partOfBit, std::initializer_list<GeometrySymbol> drawnBefore) {
    std::array<GeometrySymbol, (std::size_t{1} << Bits)> symbols{};
    char32_t next = first;
    for (std::size_t offset = 0; offset < symbols.size(); ++offset) {
        std::uint64_t parts = 0;
        for (int k = 0; k < Bits; ++k)
            if ((offset >> k & 1u) != 0)
                parts |= std::uint64_t{1} << partOfBit[static_cast<std::size_t>(k)];
        char32_t code = 0;
        for (const GeometrySymbol& older : drawnBefore)
            if (older.parts == parts) code = older.code;
        symbols[offset] = {code != 0 ? code : next++, parts};
    }
    return symbols;
}

// The 64 sextant patterns (Unicode 13), bit k for part k read left to right, top to bottom. The
// run U+1FB00 to U+1FB3B leaves out the four patterns the space and the blocks draw.
constexpr auto kSextant = RunOfPatterns<6>(U'\U0001FB00', ReadingOrder<6>(),
                                           {
                                               {U' ', 0},
                                               {U'\u258C', 0b010101},  // left half
                                               {U'\u2590', 0b101010},  // right half
                                               {U'\u2588', 0b111111},  // full block
                                           });

// The 256 octant patterns (Unicode 16), 2 × 4 parts numbered as text is read, 1 2 / 3 4 / 5 6 /
// 7 8, bit k for part k + 1 (not braille's order: its dots go down the left column first). The
// run U+1CD00 to U+1CDE5 leaves out the 26 patterns the space, the quadrants and the quarter
// blocks of either kind draw already.
constexpr auto kOctant = RunOfPatterns<8>(U'\U0001CD00', ReadingOrder<8>(),
                                          {
                                              {U' ', 0},
                                              {U'\u2598', 0x05},      // quadrant upper left
                                              {U'\u259D', 0x0A},      // quadrant upper right
                                              {U'\u2580', 0x0F},      // upper half
                                              {U'\u2596', 0x50},      // quadrant lower left
                                              {U'\u258C', 0x55},      // left half
                                              {U'\u259E', 0x5A},      // upper right, lower left
                                              {U'\u259B', 0x5F},      // all but lower right
                                              {U'\u2597', 0xA0},      // quadrant lower right
                                              {U'\u259A', 0xA5},      // upper left, lower right
                                              {U'\u2590', 0xAA},      // right half
                                              {U'\u259C', 0xAF},      // all but lower left
                                              {U'\u2584', 0xF0},      // lower half
                                              {U'\u2599', 0xF5},      // all but upper right
                                              {U'\u259F', 0xFA},      // all but upper left
                                              {U'\u2588', 0xFF},      // full block
                                              {U'\U0001FB82', 0x03},  // upper one quarter
                                              {U'\u2582', 0xC0},      // lower one quarter
                                              {U'\U0001FB85', 0x3F},  // upper three quarters
                                              {U'\u2586', 0xFC},      // lower three quarters
                                              {U'\U0001CEA8', 0x01},  // left half upper quarter
                                              {U'\U0001CEAB', 0x02},  // right half upper quarter
                                              {U'\U0001CEA3', 0x40},  // left half lower quarter
                                              {U'\U0001CEA0', 0x80},  // right half lower quarter
                                              {U'\U0001FBE6', 0x14},  // middle left one quarter
                                              {U'\U0001FBE7', 0x28},  // middle right one quarter
                                          });

// The matcher inks a set's symbols on its sub-samples (SymbolSet.h): an octant's part must be
// whole sub-samples, or its edges would blur and two patterns could come to share a mask.
static_assert(kSymbolGrid.x % 2 == 0 && kSymbolGrid.y % 4 == 0);

// The 256 braille patterns: bit k of the offset from U+2800 raises dot k + 1, and braille
// numbers its dots down the left column first, 1 2 3 on the left and 4 5 6 on the right, then
// 7 and 8 below them.
constexpr auto kBraille = RunOfPatterns<8>(U'\u2800', {0, 2, 4, 1, 3, 5, 6, 7}, {});

// The sets' geometries first, in the sets' order, so a code point two geometries share (the
// half blocks) takes its shape from the block set, as the matcher does.
constexpr std::array<SymbolGeometry, 7> kGeometries = {{
    {"block", 8, 8, PartStroke::Fill, kBlock},
    {"quad", 2, 2, PartStroke::Fill, kQuad},
    {"sextant", 2, 3, PartStroke::Fill, kSextant},
    {"octant", 2, 4, PartStroke::Fill, kOctant},
    {"braille", 2, 4, PartStroke::Dot, kBraille},
    {"eighths", 8, 8, PartStroke::Fill, kEighths},
    {"shade", 1, 1, PartStroke::Fill, kShade},
}};

}  // namespace

std::optional<char32_t> SymbolGeometry::CodeOf(const SymbolParts& shape) const {
    if (shape.columns != columns || shape.rows != rows || shape.stroke != stroke)
        return std::nullopt;
    for (const GeometrySymbol& s : symbols)
        if (s.parts == shape.parts && s.ink == shape.ink) return s.code;
    return std::nullopt;
}

std::optional<SymbolParts> SymbolGeometry::PartsOf(char32_t code) const {
    for (std::size_t i = 0; i < symbols.size(); ++i)
        if (symbols[i].code == code) return ShapeAt(i);
    return std::nullopt;
}

SymbolParts SymbolGeometry::ShapeAt(std::size_t index) const {
    const GeometrySymbol& s = symbols[index];
    return {columns, rows, stroke, s.ink, s.parts};
}

std::span<const SymbolGeometry> SymbolGeometries() {
    return kGeometries;
}

const SymbolGeometry* GeometryNamed(std::string_view name) {
    for (const SymbolGeometry& g : kGeometries)
        if (g.name == name) return &g;
    return nullptr;
}

std::optional<SymbolParts> SymbolPartsOf(char32_t code) {
    for (const SymbolGeometry& g : kGeometries)
        if (std::optional<SymbolParts> shape = g.PartsOf(code)) return shape;
    return std::nullopt;
}

std::vector<PartRectangle> RectanglesOf(const SymbolParts& shape) {
    std::vector<PartRectangle> rectangles;
    for (int row = 0; row < shape.rows; ++row) {
        for (int column = 0; column < shape.columns; ++column) {
            if (!shape.Inks(column, row)) continue;
            if (shape.stroke == PartStroke::Dot) {
                rectangles.push_back({column, row, column + 1, row + 1});
                continue;
            }
            int end = column + 1;
            while (end < shape.columns && shape.Inks(end, row)) ++end;
            // The same run in the row above extends that rectangle down.
            const auto above =
                std::find_if(rectangles.begin(), rectangles.end(), [&](const PartRectangle& r) {
                    return r.bottom == row && r.left == column && r.right == end;
                });
            if (above != rectangles.end()) {
                above->bottom = row + 1;
            } else {
                rectangles.push_back({column, row, end, row + 1});
            }
            column = end;
        }
    }
    return rectangles;
}

}  // namespace tessaro
