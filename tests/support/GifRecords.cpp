/*
 * Builds GIF files as byte vectors from separately made records. Gif puts the header first,
 * appends the records in the order given and closes with the trailer; Image joins a control block,
 * a descriptor, an optional palette and the packed pixels.
 */
#include "support/GifRecords.h"

#include <algorithm>

namespace tessaro::test {
namespace {

// GIF stores numbers low byte first: 300 becomes 44, 1. Values must fit in 16 bits.
void Put16(Bytes& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value & 255));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Image data with 8-bit codes, uncompressed: a clear code every 250 literals.
Bytes Lzw(const Bytes& indices) {
    std::vector<unsigned> codes{256};
    for (std::size_t i = 0; i < indices.size(); ++i) {
        // A decoder adds a table entry for each literal after the first, from 258 on. 250 literals
        // reach 506, below 512, so codes stay 9 bits wide.
        if (i != 0 && i % 250 == 0) codes.push_back(256);
        codes.push_back(indices[i]);
    }
    codes.push_back(257);
    Bytes packed;
    std::uint32_t acc = 0;
    int bits = 0;
    for (unsigned code : codes) {
        // Codes are packed from the lowest bit up: 256 then 5 give the bytes 00 and 0B, with two
        // bits left over.
        acc |= code << bits;
        for (bits += 9; bits >= 8; bits -= 8, acc >>= 8) packed.push_back(acc & 255);
    }
    if (bits > 0) packed.push_back(acc & 255);
    Bytes out{8};
    // Data goes out in blocks of at most 255 bytes, each after its length: 600 bytes make 255, 255
    // and 90.
    for (std::size_t i = 0; i < packed.size(); i += 255) {
        const std::size_t n = std::min<std::size_t>(255, packed.size() - i);
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), packed.begin() + i, packed.begin() + i + n);
    }
    out.push_back(0);
    return out;
}

Bytes Control(const Drawn& frame) {
    Bytes out{0x21, 0xF9, 4,
              static_cast<std::uint8_t>((frame.disposal << 2) | (frame.transparent >= 0 ? 1 : 0))};
    Put16(out, frame.delayCs);
    // With no transparent colour the index is 0 and the cleared flag bit makes it meaningless.
    out.push_back(static_cast<std::uint8_t>(std::max(frame.transparent, 0)));
    out.push_back(0);
    return out;
}

}  // namespace

Bytes Image(const Drawn& frame) {
    Bytes out = Control(frame);
    out.push_back(0x2C);
    for (unsigned v : {frame.left, frame.top, frame.width, frame.height}) Put16(out, v);
    // 0x80 announces a local palette with size field 0, which means two entries.
    out.push_back(frame.localPalette.empty() ? 0 : 0x80);
    out.insert(out.end(), frame.localPalette.begin(), frame.localPalette.end());
    const Bytes data = Lzw(frame.indices);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes Netscape(unsigned loops) {
    Bytes out{0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1};
    Put16(out, loops);
    out.push_back(0);
    return out;
}

Bytes Header(unsigned width, unsigned height) {
    Bytes out{'G', 'I', 'F', '8', '9', 'a'};
    Put16(out, width);
    Put16(out, height);
    // 0xF7 announces a global palette of 256 entries, hence the padding to 768 bytes.
    out.insert(out.end(), {0xF7, 0, 0});
    const Bytes colours = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 0};
    out.insert(out.end(), colours.begin(), colours.end());
    out.resize(out.size() + 768 - colours.size(), 0);
    return out;
}

Bytes Gif(unsigned width, unsigned height, const std::vector<Bytes>& records) {
    Bytes out = Header(width, height);
    for (const Bytes& record : records) out.insert(out.end(), record.begin(), record.end());
    out.push_back(0x3B);
    return out;
}

}  // namespace tessaro::test
