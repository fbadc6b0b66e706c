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

// Besides: the Huffman tables of a lossless stream (the picture's, a lossless alpha plane's, or
// the dearest frame's) that spreads its pixels over many groups. libwebp makes all of them before
// the first pixel, up to 20 KB each, and a stream may name 65,536 groups in a few hundred KB. The
// count is read from the stream's header, which means decoding its transforms' sub-images and its
// entropy image (at most a word for each 4 × 4 pixels, which WebpDecoderBytes already charges):
// charge WebpDecoderBytes first.
std::uint64_t WebpHuffmanGroupBytes(const std::vector<std::uint8_t>& file, const WebpShape& shape);

}  // namespace tessaro
