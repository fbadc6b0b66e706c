#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/Ramps.h"

namespace tessaro {

// What the ramp builder reads of each printable character: the ink it leaves in the measured
// kMeasureSize square. Bit y * kMeasureSize + x of a mask is set where pixel (x, y) is black.
struct GlyphInk {
    static constexpr char kFirst = ' ';
    static constexpr char kLast = '~';
    static constexpr std::size_t kCharacters = kLast - kFirst + 1;

    std::array<std::uint64_t, kCharacters> masks{};

    friend bool operator==(const GlyphInk&, const GlyphInk&) = default;
};
static_assert(kMeasureSize * kMeasureSize == 64, "one mask bit per measured pixel");

// Draws every printable character from glyphs once, each over a cleared measured area as the ramp
// builder draws it, and keeps what lands there. Calls Begin and End around the drawing.
GlyphInk RecordGlyphInk(GlyphSource& glyphs);

// Paints c's recorded ink into the measured area of surface, black on white; the rest of the
// surface is left alone, as the ramp builder never reads it.
void PaintGlyphInk(const GlyphInk& ink, char c, Raster& surface);

}  // namespace tessaro
