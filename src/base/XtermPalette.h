#pragma once

namespace tessaro {

// xterm's 256 colours past the sixteen system ones. The 6 × 6 × 6 cube's levels of a channel
// are 0 and then 55 + 40·i: 0, 95, 135, 175, 215, 255. The 24 greys run from 8 to 238 in steps
// of 10. The engine's mapping to the palette, its colours and the dither's step read them here.
inline constexpr int kXtermCubeStep = 40;

constexpr int XtermCubeLevel(int i) {
    return i == 0 ? 0 : 55 + kXtermCubeStep * i;
}

inline constexpr int kXtermCubeLevels[6] = {XtermCubeLevel(0), XtermCubeLevel(1),
                                            XtermCubeLevel(2), XtermCubeLevel(3),
                                            XtermCubeLevel(4), XtermCubeLevel(5)};

constexpr int XtermGreyLevel(int k) {
    return 8 + 10 * k;
}

}  // namespace tessaro
