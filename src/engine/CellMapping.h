#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/GlyphRamp.h"
#include "engine/Raster.h"

namespace tessaro {

// The ramp slot of a pixel: 64 − t with t = ⌊64 · L⌋, except that t = 0 also gives 63. Computed
// in whole numbers from the largest and smallest channel (t = ⌊32 · (M + m) / 255⌋), which equals
// the double form of RgbToHsl for every colour.
int LightnessSlot(Pixel p);

// The slot for every possible M + m (0 to 510).
const std::array<unsigned char, 511>& SlotBySum();

// Appends the colour as six upper-case hexadecimal digits, red first (RRGGBB).
void AppendColourText(std::string& out, Pixel p);

// The text a ramp character stands for in the document: the character itself, or its HTML entity
// for space, double quote, ampersand, apostrophe, less-than and greater-than. The view refers to
// static storage.
std::string_view CellText(char c);

struct EncodedCell {
    std::string_view text;
    std::string colour;
};

// The cell text and colour text of pixel (x, y) of picture.
EncodedCell EncodeCell(const Raster& picture, int x, int y, const GlyphRamp& ramp);

}  // namespace tessaro
