#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace tessaro {

// How much of a character cell a geometric symbol inks, sampled on a fine grid: 0 none, 255 all.
// The grid's 32 columns hold the block elements' eighths; its 48 rows the eighths, the sextants'
// thirds and the braille dots' quarters, so every straight edge falls between texels and stays
// sharp at any zoom.
inline constexpr int kShapeColumns = 32;
inline constexpr int kShapeRows = 48;
using ShapeTexels = std::array<std::uint8_t, kShapeColumns * kShapeRows>;

struct SymbolShape {
    ShapeTexels texels{};
    // The mean of the texels over the cell, 0 to 255: what a cell too small to show its shape
    // blends its two colours by.
    std::uint8_t meanCover = 0;
};

// The shape of a block element (U+2580 to U+259F), a quadrant, a sextant (U+1FB00 to U+1FB3B),
// an eighths block of U+1FB82 to U+1FB8B, or a braille pattern (U+2800 to U+28FF), drawn from
// the engine's table of symbol shapes (SymbolPartsOf), so the preview never depends on a font
// that has them and shows each symbol as the matcher chose it. Nothing for any other character:
// ASCII and the rest are drawn from the page's font.
std::optional<SymbolShape> ShapeOfSymbol(char32_t symbol);

}  // namespace tessaro
