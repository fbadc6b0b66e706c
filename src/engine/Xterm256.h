#pragma once

#include <cstdint>

#include "engine/Raster.h"

namespace tessaro {

// The colour of xterm's 256-colour palette nearest to p (by squared distance in RGB): one of the
// 6×6×6 cube (16–231, levels 0, 95, 135, 175, 215, 255) or the grey ramp (232–255, 8 to 238 in
// steps of 10). The sixteen system colours are left out: every terminal theme paints them
// differently. Of equally near colours the one with the lowest index wins.
std::uint8_t NearestXterm256(Pixel p);

}  // namespace tessaro
