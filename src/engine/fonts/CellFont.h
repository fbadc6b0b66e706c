#pragma once
// The cell font: every mosaic character a page draws (block elements, quadrants, sextants,
// octants, braille) as exact rectangles and dots filling the whole line box, so neighbouring
// cells meet without a seam. scripts/make-cell-font.py builds it from the rules of the symbol
// geometry at build time; its bytes are compiled into the engine, so a page that embeds it
// needs no file on any disk. The font is the program's own, under the program's licence.

#include <cstdint>
#include <span>

namespace tessaro::fonts {

// Its metrics: 2048 units per em, every glyph half an em wide, ascent 1536 and descent 512, so
// at font-size 16px a cell is 8 x 16 px with the baseline 12 px below the top.
inline constexpr int kCellFontUnitsPerEm = 2048;
inline constexpr int kCellFontAdvance = 1024;
inline constexpr int kCellFontAscent = 1536;
inline constexpr int kCellFontDescent = 512;

// The TrueType file's bytes, for the program's lifetime.
std::span<const std::uint8_t> CellFontBytes();

}  // namespace tessaro::fonts
