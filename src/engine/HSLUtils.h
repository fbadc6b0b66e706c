#pragma once

#include "engine/Raster.h"

namespace tessaro {

// Hue, saturation and lightness of a pixel, each from 0 to 1 (hue below 1). When red and green
// tie for the largest channel, the red formula gives the hue.
void RgbToHsl(Pixel c, double& h, double& s, double& l);

}  // namespace tessaro
