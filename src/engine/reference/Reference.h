#pragma once
// The documented forms of what the engine computes through tables: the slot from HSL lightness,
// the colour text digit by digit, one cell at a time. Built only into the tests, which prove
// that the fast forms (SlotBySum, the ramp page's writer) agree with these for every input.

#include <string>
#include <string_view>

#include "engine/Ramps.h"
#include "engine/Raster.h"

namespace tessaro {

// Hue, saturation and lightness of a pixel, each from 0 to 1 (hue below 1). When red and green
// tie for the largest channel, the red formula gives the hue.
void RgbToHsl(Pixel c, double& h, double& s, double& l);

// The ramp slot of a pixel: 64 − t with t = ⌊64 · L⌋, except that t = 0 also gives 63; in whole
// numbers from the largest and smallest channel, t = ⌊32 · (M + m) / 255⌋.
int LightnessSlot(Pixel p);

// Appends the colour as six upper-case hexadecimal digits, red first (RRGGBB).
void AppendColourText(std::string& out, Pixel p);

struct EncodedCell {
    std::string_view text;
    std::string colour;
};

// The cell text and colour text of pixel (x, y) of picture.
EncodedCell EncodeCell(const Raster& picture, int x, int y, const GlyphRamp& ramp);

}  // namespace tessaro
