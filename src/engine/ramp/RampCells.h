#pragma once

#include "engine/Palette.h"
#include "engine/Ramps.h"
#include "engine/Raster.h"
#include "engine/documents/CellGrid.h"
#include "engine/symbols/Dither.h"

namespace tessaro {

// How a ramp document is drawn as styled cells: with dithering, or in a palette of its own.
struct RampStyle {
    bool coloured = true;  // each cell in its pixel's colour; otherwise no colours at all
    Dither dither = Dither::None;
    Palette palette = Palette::Full;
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
// and in Full the cells show exactly the characters and colours the ramp documents show. Raises
// ResourceError when memory runs out.
CellGrid RampCells(const Raster& picture, const GlyphRamp& ramp, const RampStyle& style);

}  // namespace tessaro
