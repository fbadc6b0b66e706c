/*
 * Turns stored bitmap rows into RGBA, one row per call. DibRowDecoder fetches each pixel as a raw
 * number through PixelAt, then looks it up in the palette, splits it into bytes or scales it by
 * the channel masks, depending on depth. The free functions serve pictures without pixels and rows
 * already held as palette indices.
 */
#include "intake/readers/DibRowDecoder.h"

#include <cstring>

namespace tessaro {

// The leftmost pixel sits in the highest bits: at 1 bit, x = 10 reads row[1] shifted right by 5.
// Indexed depths yield at most 255, which keeps Decode's palette lookup in range.
std::uint32_t DibRowDecoder::PixelAt(const std::uint8_t* row, std::uint32_t x) const {
    switch (header_.bitCount) {
        case 1:
            return (row[x / 8] >> (7 - x % 8)) & 0x1u;
        case 4:
            return (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xFu;
        case 8:
            return row[x];
        case 16: {
            const std::uint8_t* p = row + std::size_t{x} * 2;
            return static_cast<std::uint32_t>(p[0] | (p[1] << 8));
        }
        case 24: {
            const std::uint8_t* p = row + std::size_t{x} * 3;
            return static_cast<std::uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
        }
        default: {
            const std::uint8_t* p = row + std::size_t{x} * 4;
            // Widened before shifting, since a p[3] of 0x80 or more moved up 24 bits would not fit
            // a signed int.
            return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                   (static_cast<std::uint32_t>(p[2]) << 16) |
                   (static_cast<std::uint32_t>(p[3]) << 24);
        }
    }
}

bool DibRowDecoder::AnyAlpha(const std::uint8_t* row) const {
    if (!HasAlphaChannel()) return false;
    for (std::uint32_t x = 0; x < header_.width; ++x) {
        if (PixelAt(row, x) & header_.alpha.mask) return true;
    }
    return false;
}

void DibRowDecoder::Decode(const std::uint8_t* row, std::uint8_t* rgba) const {
    const std::uint32_t width = header_.width;
    for (std::uint32_t x = 0; x < width; ++x) {
        const std::uint32_t pixel = PixelAt(row, x);
        std::uint8_t* out = rgba + std::size_t{x} * 4;
        if (header_.Indexed()) {
            std::memcpy(out, palette_[pixel].data(), 4);
        } else if (header_.bitCount == 24) {
            // PixelAt puts the first stored byte lowest, so blue is in the low bits and red in
            // bits 16 to 23.
            out[0] = static_cast<std::uint8_t>(pixel >> 16);
            out[1] = static_cast<std::uint8_t>(pixel >> 8);
            out[2] = static_cast<std::uint8_t>(pixel);
            out[3] = 255;
        } else {
            out[0] = header_.red.Scale(pixel);
            out[1] = header_.green.Scale(pixel);
            out[2] = header_.blue.Scale(pixel);
            out[3] = useAlpha_ ? header_.alpha.Scale(pixel) : 255;
        }
    }
}

void DeliverEmptyRows(std::uint32_t height, RowSink& sink) {
    const std::uint8_t none[4] = {};
    for (std::uint32_t y = 0; y < height; ++y) {
        if (sink.WantsRow(y)) sink.Row(y, none);
    }
}

void IndicesToRgba(const std::uint8_t* indices, std::uint32_t width, const DibPalette& palette,
                   std::uint8_t* rgba) {
    // Last pixel first: rgba may be the very buffer that holds the indices.
    for (std::uint32_t x = width; x-- > 0;) {
        // Pixel x fills bytes 4x to 4x + 3, never below index x, so the indices still to be read
        // stay intact.
        std::memcpy(rgba + std::size_t{x} * 4, palette[indices[x]].data(), 4);
    }
}

}  // namespace tessaro
