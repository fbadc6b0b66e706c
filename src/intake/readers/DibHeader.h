#pragma once

#include <array>
#include <cstdint>

#include "intake/readers/ByteReader.h"

namespace tessaro {

// One colour channel of a 16- or 32-bit pixel: where it sits and how wide it is.
struct ChannelMask {
    std::uint32_t mask = 0;
    unsigned shift = 0;
    unsigned bits = 0;

    // The channel of pixel widened or narrowed to 0..255 (0 for an empty mask).
    std::uint8_t Scale(std::uint32_t pixel) const;
};

enum DibCompression : std::uint32_t {
    kDibRgb = 0,
    kDibRle8 = 1,
    kDibRle4 = 2,
    kDibBitfields = 3,
    kDibAlphaBitfields = 6,
};

// What a device-independent bitmap header says, after every field has been checked.
struct DibHeader {
    std::uint32_t headerSize = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;  // of the picture itself (an icon's doubled height halved)
    bool topDown = false;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = kDibRgb;
    std::uint32_t imageSize = 0;
    ChannelMask red, green, blue, alpha;  // 16 and 32 bits only
    std::uint32_t paletteCount = 0;       // entries used by indexed pictures (at most 256)
    std::uint32_t colorTableEntries = 0;  // entries the file stores after the header
    std::uint32_t paletteEntrySize = 4;   // 3 for the old core header

    bool Empty() const { return width == 0 || height == 0; }
    bool Indexed() const { return bitCount <= 8; }
    bool Rle() const { return compression == kDibRle8 || compression == kDibRle4; }
    // Bytes of one stored row: without and with the padding to four bytes.
    std::uint64_t RowBytes() const { return (std::uint64_t{width} * bitCount + 7) / 8; }
    std::uint64_t Stride() const { return (std::uint64_t{width} * bitCount + 31) / 32 * 4; }
};

enum class DibContext {
    kBitmapFile,  // a .bmp file: the height is the picture's
    kIconImage,   // inside an icon: the height covers the colour image and the mask below it
};

// Reads the header (and the colour masks that follow a 40-byte header) at the reader's position
// and leaves the reader on the colour table. Unknown header sizes, depths, compressions, masks
// and sizes beyond kMaxPicturePixels raise DecodeError. A picture 0 wide or 0 high is valid
// (it has no pixels) as long as its other side stays within 65535.
DibHeader ReadDibHeader(ByteReader& reader, DibContext context);

// RGBA colours by index. Indices past the stored entries are opaque black.
using DibPalette = std::array<std::array<std::uint8_t, 4>, 256>;

// Reads the colour table at the reader's position and leaves the reader after it.
DibPalette ReadDibPalette(ByteReader& reader, const DibHeader& header);

}  // namespace tessaro
