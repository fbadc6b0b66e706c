/*
 * Assembles BMP, ICO and PNG files in memory from pictures stated in the tests. Little-endian
 * writers serve as the base: the append forms grow the vector and then patch the new bytes through
 * the put forms. A DIB is built once and either stands alone, as an icon needs it, or goes behind
 * a BMP file header. PNGs are left to libpng's simplified API.
 */
#include "support/PictureBytes.h"

#include <png.h>

#include <stdexcept>

namespace tessaro::test {

// Overwrites existing bytes, low byte first: 0x1234 becomes 34 12. It never grows the vector; at()
// throws when the range doesn't fit.
void PutU16(Bytes& bytes, std::size_t at, std::uint16_t value) {
    bytes.at(at) = static_cast<std::uint8_t>(value);
    bytes.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

void PutU32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

void AppendU16(Bytes& bytes, std::uint16_t value) {
    // Grows first, because PutU16 writes only inside the vector.
    bytes.resize(bytes.size() + 2);
    PutU16(bytes, bytes.size() - 2, value);
}

void AppendU32(Bytes& bytes, std::uint32_t value) {
    bytes.resize(bytes.size() + 4);
    PutU32(bytes, bytes.size() - 4, value);
}

Bytes DibBytes(const DibPicture& s) {
    Bytes out;
    AppendU32(out, s.headerSize);
    // The 12-byte header has 16-bit dimensions and ends after the bit count, so the compression,
    // masks and colour count are not written.
    if (s.headerSize == 12) {
        AppendU16(out, static_cast<std::uint16_t>(s.width));
        AppendU16(out, static_cast<std::uint16_t>(s.height));
        AppendU16(out, 1);
        AppendU16(out, s.bitCount);
    } else {
        AppendU32(out, static_cast<std::uint32_t>(s.width));
        // A negative height keeps its two's complement bits: -2 is stored as 0xFFFFFFFE.
        AppendU32(out, static_cast<std::uint32_t>(s.height));
        AppendU16(out, 1);
        AppendU16(out, s.bitCount);
        AppendU32(out, s.compression);
        AppendU32(out, s.imageSize);
        AppendU32(out, 2835);  // 72 dpi
        AppendU32(out, 2835);
        // An explicit count may differ from the palette's real length.
        AppendU32(out, s.colorsUsed.value_or(static_cast<std::uint32_t>(s.palette.size())));
        AppendU32(out, 0);
        if (s.headerSize == 40) {
            for (std::uint32_t m : s.masks) AppendU32(out, m);
        } else {
            // A 52-byte header has room for three masks, larger ones for four; masks not given are
            // written as 0.
            for (std::size_t i = 0; i < 4 && 40 + 4 * i < s.headerSize; ++i)
                AppendU32(out, i < s.masks.size() ? s.masks[i] : 0);
            // Zeros fill what the masks leave: none for 52 or 56 bytes, 108 - 40 - 16 = 52 for
            // 108.
            out.resize(out.size() + (s.headerSize - 40 - (s.headerSize >= 56 ? 16 : 12)), 0);
        }
    }
    for (std::uint32_t c : s.palette) {
        // Stored blue first: 0x00112233 becomes 33 22 11, plus a zero byte except after a 12-byte
        // header.
        out.push_back(static_cast<std::uint8_t>(c));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
        out.push_back(static_cast<std::uint8_t>(c >> 16));
        if (s.headerSize != 12) out.push_back(0);
    }
    out.insert(out.end(), s.pixels.begin(), s.pixels.end());
    return out;
}

Bytes BmpFile(const DibPicture& picture) {
    const Bytes dib = DibBytes(picture);
    Bytes out = {'B', 'M'};
    AppendU32(out, static_cast<std::uint32_t>(14 + dib.size()));
    AppendU32(out, 0);
    // The pixels end the DIB, so subtracting them gives their offset whatever masks or palette
    // precede them. With a 40-byte header and 4 pixel bytes the size is 58 and the offset 54.
    AppendU32(out, static_cast<std::uint32_t>(14 + dib.size() - picture.pixels.size()));
    out.insert(out.end(), dib.begin(), dib.end());
    return out;
}

Bytes PaddedRows(std::initializer_list<Bytes> rows) {
    Bytes out;
    for (const Bytes& row : rows) {
        out.insert(out.end(), row.begin(), row.end());
        // The outer % 4 keeps a full row unpadded: 3 bytes get 1 zero, 4 bytes get none.
        out.resize(out.size() + (4 - row.size() % 4) % 4, 0);
    }
    return out;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

Bytes IcoFile(const std::vector<Bytes>& images) {
    Bytes out;
    AppendU16(out, 0);
    AppendU16(out, 1);
    AppendU16(out, static_cast<std::uint16_t>(images.size()));
    // Images follow the whole directory, 6 bytes plus 16 per entry. Two images of 100 and 50 bytes
    // start at 38 and 138.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (const Bytes& image : images) {
        out.insert(out.end(), {0, 0, 0, 0});  // 256 × 256, no colour count, reserved
        AppendU16(out, 1);
        AppendU16(out, 32);
        AppendU32(out, static_cast<std::uint32_t>(image.size()));
        AppendU32(out, offset);
        offset += static_cast<std::uint32_t>(image.size());
    }
    for (const Bytes& image : images) out.insert(out.end(), image.begin(), image.end());
    return out;
}

Bytes PngFile(std::uint32_t width, std::uint32_t height, const std::vector<std::uint32_t>& rgba) {
    Bytes pixels;
    for (std::uint32_t p : rgba)
        for (int shift = 24; shift >= 0; shift -= 8)
            pixels.push_back(static_cast<std::uint8_t>(p >> shift));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed; the second call writes.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error("PNG size");
    Bytes out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error("PNG write");
    out.resize(size);
    return out;
}

}  // namespace tessaro::test
