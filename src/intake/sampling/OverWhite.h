#pragma once

#include <cstdint>

#include "engine/Raster.h"

namespace tessaro {

// One RGBA channel laid over white in proportion to its opacity, rounded to nearest:
// fully transparent gives 255, fully opaque keeps the channel.
constexpr std::uint8_t ChannelOverWhite(std::uint8_t c, std::uint8_t a) {
    return static_cast<std::uint8_t>((c * a + 255 * (255 - a) + 127) / 255);
}

// An RGBA pixel (four bytes r, g, b, a) as the displayed picture holds it: over white.
constexpr Pixel OverWhite(const std::uint8_t* rgba) {
    const std::uint8_t a = rgba[3];
    if (a == 255) {
        return MakePixel(rgba[0], rgba[1], rgba[2]);
    }
    return MakePixel(ChannelOverWhite(rgba[0], a), ChannelOverWhite(rgba[1], a),
                     ChannelOverWhite(rgba[2], a));
}

}  // namespace tessaro
