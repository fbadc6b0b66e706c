#pragma once
// The palette a style chooses (Palette) is public (engine/Symbols.h); these are its colours.

#include <array>
#include <cstdint>

#include "engine/Cells.h"
#include "engine/Raster.h"
#include "engine/Symbols.h"

namespace tessaro {

// The sixteen basic colours as xterm draws them by default, in SGR order (30–37, then 90–97).
const std::array<Pixel, 16>& Basic16Colours();

// The index (0–15) of the basic colour nearest to p by squared RGB distance; the lower wins a tie.
int NearestBasic16(Pixel p);

// The colour of the palette nearest to p; p itself in Full (and in None, which names none).
Pixel NearestInPalette(Pixel p, TerminalColours palette);

}  // namespace tessaro
