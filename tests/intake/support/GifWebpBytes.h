#pragma once

#include <cstdint>
#include <vector>

#include "support/Fixtures.h"

namespace tessaro::test {

// One GIF frame: palette indices top row first (the encoder stores an interlaced frame's rows in
// pass order itself), and its own colour map when localPalette is not empty.
struct GifFrame {
    std::uint16_t left = 0;
    std::uint16_t top = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    bool interlaced = false;
    Bytes localPalette;    // 3 bytes per entry, a power of two entries
    Bytes indices;         // width × height
    int transparent = -1;  // index given by a graphic control block, or -1 for none
};

// A GIF made by giflib.
struct GifRecipe {
    std::uint16_t screenWidth = 0;
    std::uint16_t screenHeight = 0;
    Bytes globalPalette;  // 3 bytes per entry, a power of two entries; may be empty
    std::vector<GifFrame> frames;
};
Bytes EncodeGif(const GifRecipe& recipe);

// WebP made by libwebp from straight RGBA pixels.
Bytes EncodeWebpLossless(std::uint32_t width, std::uint32_t height, const Bytes& rgba);
Bytes EncodeWebpLossy(std::uint32_t width, std::uint32_t height, const Bytes& rgba, bool withAlpha,
                      float quality = 95);
// A lossless WebP written bit by bit, side × side, whose entropy image gives every 4 × 4 block a
// Huffman group of its own ((side / 4)² groups, at most 65,536), each of five one-symbol codes:
// the table sets libwebp makes for the groups are nearly all it holds.
Bytes HandMadeWebpOfManyGroups(std::uint32_t side);
// An animation of one frame: a still WebP's bitstream as it stands, on a canvas of its size.
Bytes AnimationOfOneFrame(const Bytes& still, std::uint32_t width, std::uint32_t height);
// An animation of still frames of the same size, each shown for 100 ms.
Bytes EncodeWebpAnimation(std::uint32_t width, std::uint32_t height,
                          const std::vector<Bytes>& framesRgba);

}  // namespace tessaro::test
