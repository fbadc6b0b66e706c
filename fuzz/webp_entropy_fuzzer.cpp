// Feeds arbitrary bytes to the lossless WebP header reader that counts Huffman groups for the
// memory charge: the first four bytes give the picture's width and height (14 bits each, as a
// VP8L header has them), the rest is the stream. It may give up, never crash or overrun, and
// holds no more than the entropy image of that size.
#include <cstdint>
#include <cstdio>

#include "intake/webp/WebpEntropyImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::uint32_t sizes =
        data[0] | data[1] << 8 | data[2] << 16 | static_cast<std::uint32_t>(data[3]) << 24;
    const std::uint32_t width = (sizes & 0x3fff) + 1;
    const std::uint32_t height = ((sizes >> 14) & 0x3fff) + 1;
    const auto groups = tessaro::ReadEntropyGroups(data + 4, size - 4, width, height);
    if (groups && (groups->groups == 0 || groups->groups > groups->maxIndex + 1)) __builtin_trap();
    return 0;
}
