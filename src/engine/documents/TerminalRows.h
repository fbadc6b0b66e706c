#pragma once

#include <array>
#include <string>

#include "engine/Ramps.h"
#include "engine/Raster.h"

namespace tessaro {

// How a document for a terminal sets its colours.
enum class TerminalColours {
    None,        // bare characters
    Palette256,  // SGR 38;5;n, the nearest colour of xterm's 256
    TrueColour,  // SGR 38;2;r;g;b, the pixel's own colour
};

// The ramp as single bytes a terminal prints as they are. The ramp's characters are printable
// ASCII by construction; anything else (a control character would be obeyed, not shown) becomes
// '?'.
class TerminalRamp {
  public:
    explicit TerminalRamp(const GlyphRamp& ramp);

    char ForPixel(Pixel p) const;

  private:
    std::array<char, GlyphRamp::kSlots> cells_{};
};

// Appends the characters of pixel row y to line, one per pixel.
void EncodeTextRow(const Raster& picture, int y, const TerminalRamp& ramp, std::string& line);

// Appends pixel row y with its colours: one SGR sequence at the start of every run of pixels that
// show the same colour (in Palette256, neighbours that map to the same palette entry share one),
// and the reset ESC[0m at the end, so every line leaves the terminal as it found it. None gives
// what EncodeTextRow gives; a row without pixels gives nothing.
void EncodeAnsiRow(const Raster& picture, int y, const TerminalRamp& ramp, TerminalColours colours,
                   std::string& line);

}  // namespace tessaro
