#pragma once

#include <vector>

#include "engine/Cells.h"
#include "engine/Raster.h"
#include "engine/ramp/CellMapping.h"
#include "engine/ramp/GlyphRamp.h"
#include "engine/symbols/Dither.h"

namespace tessaro {

// The ramp slot a pixel's lightness chooses (see CellMapping.h). The ramp's cells, its dithered
// cells and so every ramp document look it up here.
inline int RampSlotOf(Pixel p) {
    const unsigned r = RedOf(p);
    const unsigned g = GreenOf(p);
    const unsigned b = BlueOf(p);
    const unsigned largest = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const unsigned smallest = r < g ? (r < b ? r : b) : (g < b ? g : b);
    return SlotBySum()[largest + smallest];
}

// How a ramp document is drawn as a grid of cells: with dithering, or in a palette of its own.
struct RampStyle {
    bool coloured = true;  // each cell in its pixel's colour; otherwise no colours at all
    Dither dither = Dither::None;
    TerminalColours palette = TerminalColours::Full;
};

// The distinct characters of a ramp, each at the first slot it holds, sparsest first: the tones
// a dithered ramp can show. Always at least one.
struct RampLevel {
    char glyph = ' ';
    int slot = 0;
};
std::vector<RampLevel> RampLevels(const GlyphRamp& ramp);

// One cell per pixel, its character chosen by the pixel's lightness like every ramp document's
// (RampSlotOf); with dithering the slot's remainder between the ramp's distinct characters is
// spread over the neighbours, and likewise a colour's distance to the palette. Without dithering
// and in Full the cells are exactly those of RampCellLines. Raises ResourceError when memory runs
// out.
CellGrid RampCells(const Raster& picture, const GlyphRamp& ramp, const RampStyle& style);

}  // namespace tessaro
