#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// The shapes of the geometric symbols, written once and read both ways: the matcher goes from a
// shape to its code point, the window's preview (and any drawing of cells) from a code point to
// its shape. Nothing here depends on how finely the matcher samples a cell: a shape is given on
// its own geometry's grid of equal parts, and each reader derives what it needs from that, the
// matcher its mask of sub-samples (SymbolSet.h), the preview its rectangles and dots.

namespace tessaro {

// How the parts a symbol inks are drawn.
enum class PartStroke : std::uint8_t {
    Fill,  // each inked part wholly: the block elements, quadrants and sextants
    Dot,   // a round dot in the middle of each inked part: the braille patterns
};

// The most parts a geometry's grid may have: one bit each in SymbolParts::parts.
inline constexpr int kMaxParts = 64;

// A symbol's shape: the parts of a grid of columns × rows equal parts that it inks.
struct SymbolParts {
    int columns = 1;
    int rows = 1;
    PartStroke stroke = PartStroke::Fill;
    // How much of an inked part is ink, 0 to 255: 255 wholly; the shades less, evenly spread.
    std::uint8_t ink = 255;
    // Bit k for part (k % columns, k / columns): the parts are read as text is, left to right
    // and top to bottom.
    std::uint64_t parts = 0;

    bool Inks(int column, int row) const { return (parts >> (row * columns + column) & 1u) != 0; }

    friend bool operator==(const SymbolParts&, const SymbolParts&) = default;
};

// A rectangle of whole parts, [left, right) × [top, bottom) on the shape's grid: the cell's
// fraction left / columns to right / columns across, top / rows to bottom / rows down.
struct PartRectangle {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    friend bool operator==(const PartRectangle&, const PartRectangle&) = default;
};

// The inked parts of a shape as rectangles, for a reader that draws them: for Fill, each
// horizontal run of parts, runs of equal extent in neighbouring rows joined (a block element is
// one rectangle, a sextant at most three); for Dot, one rectangle per dot, the part it sits
// in the middle of. Top to bottom, then left to right.
std::vector<PartRectangle> RectanglesOf(const SymbolParts& shape);

// One symbol of a geometry: its code point, the parts it inks and how much ink each holds.
struct GeometrySymbol {
    char32_t code = U' ';
    std::uint64_t parts = 0;
    std::uint8_t ink = 255;
};

// The symbols drawn on one grid of parts. A geometry that a symbol set draws from is named as the
// set is ("block", "quad", "sextant", "braille") and lists its symbols in the order the set
// offers them to the matcher, each shape once; the others ("eighths", "shade") are the rest of
// the block elements, which documents may hold (from a ramp's characters) and which no set
// matches with.
struct SymbolGeometry {
    std::string_view name;
    int columns = 1;
    int rows = 1;
    PartStroke stroke = PartStroke::Fill;
    std::span<const GeometrySymbol> symbols;

    // Shape → code point: the symbol of this geometry that inks exactly these parts with this
    // ink; nothing for a shape on another grid.
    std::optional<char32_t> CodeOf(const SymbolParts& shape) const;
    // Code point → shape, for a symbol of this geometry.
    std::optional<SymbolParts> PartsOf(char32_t code) const;
    SymbolParts ShapeAt(std::size_t index) const;
};

// Every geometry, those of the symbol sets first.
std::span<const SymbolGeometry> SymbolGeometries();

// The geometry of that name; null for a name no geometry has (as "ascii", drawn from a font).
const SymbolGeometry* GeometryNamed(std::string_view name);

// The shape of any geometric symbol: a block element (U+2580 to U+259F), an eighths block of
// U+1FB82 to U+1FB8B, a quadrant, a sextant or a braille pattern, or the space (no parts, as
// every set has it); nothing for any other character.
std::optional<SymbolParts> SymbolPartsOf(char32_t code);

}  // namespace tessaro
