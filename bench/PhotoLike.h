#pragma once

#include <cmath>
#include <cstdint>

#include "engine/Engine.h"

namespace tessaro::bench {

inline std::uint8_t Channel(double value) {
    return static_cast<std::uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, value))));
}

// Smooth gradients with a little noise on every channel: nearly every pixel starts a run of its
// own, as in a photo, which is the encoders' hardest case.
inline Raster PhotoLikeRaster(int width, int height) {
    Raster r(width, height);
    std::uint32_t state = 12345;
    auto noise = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 29) - 3.5;
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double red = 128 + 110 * std::sin(x / 97.0) * std::cos(y / 131.0);
            const double green = 255.0 * x / width * 0.7 + 40 * std::sin(y / 23.0);
            const double blue = 255.0 * y / height;
            r.Set(x, y,
                  MakePixel(Channel(red + noise()), Channel(green + noise()),
                            Channel(blue + noise())));
        }
    }
    return r;
}

// The ramp of the installed font, measured once.
inline const GlyphRamp& MeasuredRamp() {
    static const GlyphRamp ramp = [] {
        FontconfigGlyphSource glyphs;
        return BuildGlyphRamp(DocumentMode::Characters, glyphs, 0);
    }();
    return ramp;
}

}  // namespace tessaro::bench
