#pragma once

#include <array>
#include <cstdint>

#include "engine/Raster.h"

namespace tessaro {

// The colours a styled document may use.
enum class Palette {
    Full,      // every 24-bit colour
    Xterm256,  // xterm's 6 × 6 × 6 cube and grey ramp (see NearestXterm256)
    Basic16,   // the sixteen basic ANSI colours, for the oldest terminals and consoles
};

// The sixteen basic colours as xterm draws them by default, in SGR order (30–37, then 90–97).
const std::array<Pixel, 16>& Basic16Colours();

// The index (0–15) of the basic colour nearest to p by squared RGB distance; the lower wins a tie.
int NearestBasic16(Pixel p);

// The colour of the palette nearest to p; p itself in Full.
Pixel NearestInPalette(Pixel p, Palette palette);

}  // namespace tessaro
