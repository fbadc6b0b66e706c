#pragma once

#include <cstddef>

#include "base/Lightness.h"
#include "engine/Cells.h"
#include "engine/Ramps.h"
#include "engine/Raster.h"
#include "engine/Symbols.h"
#include "engine/ramp/SlotMapping.h"
#include "engine/symbols/Dither.h"

namespace tessaro {

// The ramp slot a pixel's lightness chooses (see SlotMapping.h). The ramp's cells, its dithered
// cells and so every ramp document look it up here.
inline int RampSlotOf(Pixel p) {
    return SlotBySum()[static_cast<std::size_t>(HslLightnessSum(RedOf(p), GreenOf(p), BlueOf(p)))];
}

}  // namespace tessaro
