#pragma once

#include <cstdint>
#include <vector>

namespace tessaro {

// What libwebp (1.2) holds besides the file while it decodes a width × height WebP into our
// buffer, by the kind of picture the file holds:
// - lossy: a few macroblock rows; with an alpha channel also the whole alpha plane, one byte a
//   pixel, and when that plane is compressed losslessly, the lossless decoder's picture too;
// - lossless: the decoder keeps the whole picture as ARGB (backward references reach anywhere
//   into it), packed 2, 4 or 8 pixels to a word when a small palette is the first transform, plus
//   the transforms' sub-images and some cache rows;
// - animation: the canvas being built and the previous one, plus one frame decoded as above
//   (its kind is not known before it is reached, so the dearest is charged).
// Not counted: the output buffer of a still picture, which is the reader's own.
struct WebpShape {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool animation = false;
    bool lossless = false;
};
std::uint64_t WebpDecoderBytes(const std::vector<std::uint8_t>& file, const WebpShape& shape);

}  // namespace tessaro
