#pragma once

#include "base/XtermPalette.h"
#include "engine/Palette.h"

namespace tessaro {

// The distance between neighbouring colours of a palette, roughly: the scale of the ordered
// dither's offsets, for the ramp's cells and the symbols alike. xterm's cube steps by 40; the
// sixteen basic colours are each about off or on in a channel, so half the range apart.
inline double PaletteStep(TerminalColours palette) {
    return palette == TerminalColours::Basic16 ? 128.0 : kXtermCubeStep;
}

}  // namespace tessaro
