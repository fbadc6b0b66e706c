#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/Ramps.h"
#include "engine/Raster.h"

namespace tessaro {

// The ramp slot of a pixel is 64 − t with t = ⌊64 · L⌋ (L its HSL lightness), except that t = 0
// also gives 63; engine/reference/Reference.h holds that form. This is the slot for every
// possible sum M + m (0 to 510) of the largest and smallest channel: t = ⌊32 · (M + m) / 255⌋.
const std::array<unsigned char, 511>& SlotBySum();

}  // namespace tessaro
