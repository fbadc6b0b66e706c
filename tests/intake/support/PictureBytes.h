#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

// Builders for small BMP, ICO and PNG files, so that every test states its picture in full.
namespace tessaro::test {

using Bytes = std::vector<std::uint8_t>;

struct DibPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;  // negative: rows stored top-down
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t headerSize = 40;            // 12, 40, 52, 56, 108 or 124
    std::vector<std::uint32_t> palette;       // 0x00RRGGBB
    std::optional<std::uint32_t> colorsUsed;  // written as is; default palette.size()
    // R, G, B[, A]; written after a 40-byte header, inside a larger one.
    std::vector<std::uint32_t> masks;
    std::uint32_t imageSize = 0;
    Bytes pixels;  // the stored rows exactly as the file holds them

    static DibPicture Of(std::int32_t w, std::int32_t h, std::uint16_t bits) {
        DibPicture s;
        s.width = w;
        s.height = h;
        s.bitCount = bits;
        return s;
    }
    DibPicture& Compression(std::uint32_t c) {
        compression = c;
        return *this;
    }
    DibPicture& Header(std::uint32_t size) {
        headerSize = size;
        return *this;
    }
    DibPicture& Palette(std::vector<std::uint32_t> p) {
        palette = std::move(p);
        return *this;
    }
    DibPicture& Masks(std::vector<std::uint32_t> m) {
        masks = std::move(m);
        return *this;
    }
    DibPicture& Pixels(Bytes p) {
        pixels = std::move(p);
        return *this;
    }
};

// Header, masks, colour table and pixels: a DIB as an icon stores it.
Bytes DibBytes(const DibPicture& dib);
// The same behind a file header whose pixel offset points right after the colour table.
Bytes BmpFile(const DibPicture& dib);

// Stored rows, each padded with zeros to a multiple of four bytes.
Bytes PaddedRows(std::initializer_list<Bytes> rows);
Bytes Concat(std::initializer_list<Bytes> parts);

// An icon file holding the given images (DIBs or PNG files) in this order.
Bytes IcoFile(const std::vector<Bytes>& images);

// A PNG file of width × height pixels given as 0xRRGGBBAA, top row first.
Bytes PngFile(std::uint32_t width, std::uint32_t height, const std::vector<std::uint32_t>& rgba);

void PutU16(Bytes& bytes, std::size_t at, std::uint16_t value);
void PutU32(Bytes& bytes, std::size_t at, std::uint32_t value);
void AppendU16(Bytes& bytes, std::uint16_t value);
void AppendU32(Bytes& bytes, std::uint32_t value);

}  // namespace tessaro::test
