/*
 * Brings a pixel to the nearest colour a terminal palette can show. NearestInPalette chooses the
 * route: for the 256 colours, the index from NearestXterm256 is turned back into a pixel; for the
 * sixteen basic ones, their table is searched; otherwise the pixel passes through unchanged. No
 * state changes between calls.
 */
#include "engine/Palette.h"

#include "base/XtermPalette.h"
#include "engine/Xterm256.h"

namespace tessaro {
namespace {

// Needs an index of at least 16: the basic colours follow no formula, and a smaller index would
// wrap in the subtraction below.
Pixel Xterm256Colour(unsigned index) {
    if (index >= 232) {
        const auto level = static_cast<std::uint8_t>(XtermGreyLevel(static_cast<int>(index - 232)));
        return MakePixel(level, level, level);
    }
    // The cube index is read as three base-6 digits, red first: index 110 gives 94, so levels 2, 3
    // and 4.
    const unsigned cube = index - 16;
    return MakePixel(static_cast<std::uint8_t>(kXtermCubeLevels[cube / 36]),
                     static_cast<std::uint8_t>(kXtermCubeLevels[cube / 6 % 6]),
                     static_cast<std::uint8_t>(kXtermCubeLevels[cube % 6]));
}

int Square(int v) {
    return v * v;
}

}  // namespace

const std::array<Pixel, 16>& Basic16Colours() {
    static constexpr std::array<Pixel, 16> kColours = {
        MakePixel(0, 0, 0),      MakePixel(205, 0, 0),     MakePixel(0, 205, 0),
        MakePixel(205, 205, 0),  MakePixel(0, 0, 238),     MakePixel(205, 0, 205),
        MakePixel(0, 205, 205),  MakePixel(229, 229, 229), MakePixel(127, 127, 127),
        MakePixel(255, 0, 0),    MakePixel(0, 255, 0),     MakePixel(255, 255, 0),
        MakePixel(92, 92, 255),  MakePixel(255, 0, 255),   MakePixel(0, 255, 255),
        MakePixel(255, 255, 255)};
    return kColours;
}

int NearestBasic16(Pixel p) {
    int best = 0;
    // Above the largest possible distance, 3 · 255² = 195075, so the first colour always replaces
    // it.
    int bestDistance = 1 << 30;
    for (int i = 0; i < 16; ++i) {
        const Pixel c = Basic16Colours()[static_cast<std::size_t>(i)];
        const int d = Square(RedOf(p) - RedOf(c)) + Square(GreenOf(p) - GreenOf(c)) +
                      Square(BlueOf(p) - BlueOf(c));
        // Only a strictly nearer colour takes over, so of two equally near the lower index
        // stays: the plain colour before its bright twin (0-7 before 8-15), which even an
        // eight-colour console draws, and one answer for every tie.
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

Pixel NearestInPalette(Pixel p, TerminalColours palette) {
    switch (palette) {
        case TerminalColours::Xterm256:
            return Xterm256Colour(NearestXterm256(p));
        case TerminalColours::Basic16:
            return Basic16Colours()[static_cast<std::size_t>(NearestBasic16(p))];
        case TerminalColours::None:
        case TerminalColours::Full:
            break;
    }
    return p;
}

}  // namespace tessaro
