#pragma once
// GIFs written record by record, so that every disposal, delay, placement and loop block is
// exactly what a test says (giflib's encoder has no say in them).

#include <cstdint>
#include <vector>

namespace tessaro::test {

using Bytes = std::vector<std::uint8_t>;

// One image and its graphic control block.
struct Drawn {
    int disposal = 1;
    int transparent = -1;
    unsigned delayCs = 10;
    unsigned left = 0, top = 0, width = 0, height = 0;
    Bytes indices;
    Bytes localPalette{};  // two entries (6 bytes) or none; initialized so cases may omit it
};

// The graphic control block and the image, its data stored with 8-bit codes, uncompressed.
Bytes Image(const Drawn& frame);
// A NETSCAPE2.0 loop block: the animation repeats `loops` times after its first play, 0 for ever.
Bytes Netscape(unsigned loops);
// The screen and its global palette: red, green, blue, yellow, black, then zeros.
Bytes Header(unsigned width, unsigned height);
// The header, the records and the trailer.
Bytes Gif(unsigned width, unsigned height, const std::vector<Bytes>& records);

}  // namespace tessaro::test
