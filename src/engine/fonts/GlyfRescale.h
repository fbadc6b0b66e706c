#pragma once
// The text font brought onto the page's cell grid. A page's cell is half an em wide at 2048
// units per em, so that every cell edge is a whole pixel at the usual zooms. A monospace font's
// own advance (DejaVu Sans Mono's 1233 of 2048) is not: drawn at the size that makes it 8 px,
// browsers round the glyph positions and rows of one-cell spans end a pixel late. So the
// outlines are scaled instead: every coordinate and advance times 1024 / advance, and the
// line metrics those of the cell font, ascent 1536 and descent 512.

#include <cstdint>
#include <span>
#include <vector>

namespace tessaro::fonts {

// The rescaled font of a TrueType-outline font (as SubsetFont gives it): glyf (simple and
// composite glyphs, instructions dropped), loca (long offsets), hmtx, head, hhea and OS/2
// rewritten; cmap, maxp, name and post kept; tables whose units would no longer fit the
// outlines (hinting, kerning, device metrics, layout) left out. Raises Error
// (ErrorReason::FontUnusable) for a font without glyf outlines (CFF: a page scales those with
// size-adjust instead) or with damaged tables.
std::vector<std::uint8_t> RescaleToCellGrid(std::span<const std::uint8_t> font);

}  // namespace tessaro::fonts
