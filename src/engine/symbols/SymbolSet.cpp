/*
 * Builds the table of symbol shapes that cells are matched against. Each symbol carries its ink,
 * one byte per sub-sample of the cell grid, and a coverage mask thresholded from that ink. ASCII
 * ink comes from a glyph source, geometric ink from a grid of parts. ASCII goes in first and a
 * mask already present keeps later symbols out, so the order of the sets decides which character
 * stands for a shape.
 */
#include "engine/symbols/SymbolSet.h"

#include <algorithm>
#include <array>

#include "engine/Symbols.h"

namespace tessaro {
namespace {

// Indexed by the value of SymbolSetName, so the order must follow the enum; GeometricSymbols also
// finds its geometry by these names.
constexpr std::array<std::string_view, kSymbolSetCount> kNames = {"ascii",   "block",  "quad",
                                                                  "sextant", "octant", "braille"};

// The ink of the filled parts: each sub-sample by the share of it the parts cover. Measured in
// units that divide both grids: a cell is 8 · columns units wide and 12 · rows high, a
// sub-sample columns × rows units, a part 8 × 12.
SubsampleInk FilledInk(const SymbolParts& shape) {
    const int across = kSymbolGrid.x;
    const int down = kSymbolGrid.y;
    std::array<int, kMaskBits> covered{};
    for (int row = 0; row < shape.rows; ++row) {
        for (int column = 0; column < shape.columns; ++column) {
            if (!shape.Inks(column, row)) continue;
            const int left = column * across, right = left + across;
            const int top = row * down, bottom = top + down;
            // A part may begin or end inside a sub-sample, so the loops take in every sub-sample
            // touched and clip each overlap. With 3 columns and 1 row, part 0 spans units 0 to 8
            // across: sub-samples 0 and 1 get 3 units each, sub-sample 2 only 2.
            for (int y = top / shape.rows; y * shape.rows < bottom; ++y) {
                const int high =
                    std::min(bottom, (y + 1) * shape.rows) - std::max(top, y * shape.rows);
                for (int x = left / shape.columns; x * shape.columns < right; ++x) {
                    const int wide = std::min(right, (x + 1) * shape.columns) -
                                     std::max(left, x * shape.columns);
                    covered[static_cast<std::size_t>(y * across + x)] += wide * high;
                }
            }
        }
    }
    // The units in one sub-sample. Adding half of it before dividing rounds to nearest: 2 of 3
    // units at ink 255 give (510 + 1) / 3 = 170.
    const int whole = shape.columns * shape.rows;
    SubsampleInk ink{};
    for (std::size_t i = 0; i < ink.size(); ++i)
        ink[i] = static_cast<std::uint8_t>((covered[i] * shape.ink + whole / 2) / whole);
    return ink;
}

// The ink of the dots: two sub-samples of the four across a braille dot's part, the middle one of
// the three down.
SubsampleInk DottedInk(const SymbolParts& shape) {
    const int w = kSymbolGrid.x / shape.columns;
    const int h = kSymbolGrid.y / shape.rows;
    SubsampleInk ink{};
    for (int row = 0; row < shape.rows; ++row) {
        for (int column = 0; column < shape.columns; ++column) {
            if (!shape.Inks(column, row)) continue;
            // In a 2 × 4 shape w is 4 and h is 3, so the dot at column 1, row 0 inks x 5 and 6 in
            // sub-sample row 1.
            const int y = row * h + h / 2;
            for (int x = column * w + w / 4; x < column * w + w / 4 + w / 2; ++x)
                ink[static_cast<std::size_t>(y * kSymbolGrid.x + x)] = shape.ink;
        }
    }
    return ink;
}

// An ASCII glyph inks the sub-samples it covers at least half, as MaskOf says.
std::vector<Symbol> AsciiSymbols(CellGlyphSource& glyphs) {
    std::vector<Symbol> symbols;
    for (char c = ' '; c <= '~'; ++c) {
        const SubsampleInk ink = glyphs.Cover(c);
        symbols.push_back({static_cast<char32_t>(c), MaskOf(ink), ink});
    }
    return symbols;
}

// Compares masks alone: symbols whose ink differs but whose masks agree count as one, and the
// first stays. Repeats within one list are dropped too.
void AddUnique(SymbolTable& table, const std::vector<Symbol>& symbols) {
    for (const Symbol& s : symbols) {
        const bool known = std::any_of(table.symbols.begin(), table.symbols.end(),
                                       [&](const Symbol& t) { return t.mask == s.mask; });
        if (!known) table.symbols.push_back(s);
    }
}

}  // namespace

std::optional<SymbolSetName> SymbolSetFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<SymbolSetName>(i);
    return std::nullopt;
}

std::string_view NameOf(SymbolSetName set) {
    return kNames[static_cast<std::size_t>(set)];
}

SubsampleInk InkOf(const SymbolParts& shape) {
    return shape.stroke == PartStroke::Dot ? DottedInk(shape) : FilledInk(shape);
}

// Bits run row by row: on a grid 8 wide, i = 13 is x 5, y 1. Ink of 128 sets the bit, 127 does
// not.
CoverageMask MaskOf(const SubsampleInk& ink) {
    CoverageMask mask;
    for (int i = 0; i < kMaskBits; ++i)
        if (ink[static_cast<std::size_t>(i)] >= 128) mask.Set(i % kSymbolGrid.x, i / kSymbolGrid.x);
    return mask;
}

std::vector<Symbol> GeometricSymbols(SymbolSetName set) {
    const SymbolGeometry* geometry = GeometryNamed(NameOf(set));
    if (geometry == nullptr) return {};
    std::vector<Symbol> symbols;
    symbols.reserve(geometry->symbols.size());
    for (std::size_t i = 0; i < geometry->symbols.size(); ++i) {
        const SubsampleInk ink = InkOf(geometry->ShapeAt(i));
        symbols.push_back({geometry->symbols[i].code, MaskOf(ink), ink});
    }
    return symbols;
}

SymbolTable BuildSymbolTable(SymbolSets sets, CellGlyphSource* glyphs) {
    SymbolTable table;
    if (sets.Has(SymbolSetName::Ascii) && glyphs) AddUnique(table, AsciiSymbols(*glyphs));
    // Taken before the geometric sets go in, so the first graded symbols are exactly the ASCII
    // ones kept; 0 when ASCII is not asked for or has no glyph source.
    table.graded = static_cast<int>(table.symbols.size());
    for (SymbolSetName set : {SymbolSetName::Block, SymbolSetName::Quad, SymbolSetName::Sextant,
                              SymbolSetName::Octant, SymbolSetName::Braille})
        if (sets.Has(set)) AddUnique(table, GeometricSymbols(set));
    return table;
}

}  // namespace tessaro
