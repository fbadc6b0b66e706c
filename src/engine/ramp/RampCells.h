#pragma once

#include "engine/Cells.h"
#include "engine/Raster.h"
#include "engine/ramp/SlotMapping.h"
#include "engine/Ramps.h"
#include "engine/Symbols.h"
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

}  // namespace tessaro
