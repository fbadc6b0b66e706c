#include "intake/WebpCost.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace tessaro {
namespace {

// Huffman tables, the colour cache and the decoder's own structures, whatever the size: about
// 1.2 MiB measured for a 10 × 10 lossy picture.
constexpr std::uint64_t kFixedState = std::uint64_t{5} << 18;

std::uint32_t Le32(const std::uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The payload of the first chunk named `fourcc` after the RIFF header, or an empty range.
struct Span {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};
Span FindChunk(const std::vector<std::uint8_t>& file, const char* fourcc) {
    std::size_t at = 12;
    while (at + 8 <= file.size()) {
        const std::uint64_t size = Le32(file.data() + at + 4);
        const std::size_t payload = at + 8;
        if (std::memcmp(file.data() + at, fourcc, 4) == 0) {
            return {file.data() + payload,
                    static_cast<std::size_t>(std::min<std::uint64_t>(size, file.size() - payload))};
        }
        at = payload + static_cast<std::size_t>(
                           std::min<std::uint64_t>(size + (size & 1), file.size() - payload));
    }
    return {};
}

// Bits of a lossless stream, least significant first.
class Bits {
  public:
    explicit Bits(Span s) : s_(s) {}
    std::optional<std::uint32_t> Read(int n) {
        std::uint32_t value = 0;
        for (int i = 0; i < n; ++i, ++bit_) {
            if (bit_ / 8 >= s_.size) return std::nullopt;
            value |= ((s_.data[bit_ / 8] >> (bit_ % 8)) & 1u) << i;
        }
        return value;
    }

  private:
    Span s_;
    std::size_t bit_ = 0;
};

// log2 of the pixels libwebp packs into one word: a palette as the first transform (after any
// subtract-green, which carries no data) of at most 2, 4 or 16 colours. A predictor or
// cross-colour transform first carries a sub-image that is not parsed here: no packing assumed.
int PackingBits(const std::vector<std::uint8_t>& file) {
    Span vp8l = FindChunk(file, "VP8L");
    if (vp8l.size < 5 || vp8l.data[0] != 0x2f) return 0;
    Bits bits({vp8l.data + 5, vp8l.size - 5});
    for (;;) {
        const auto present = bits.Read(1);
        const auto type = bits.Read(2);
        if (!present || *present == 0 || !type) return 0;
        if (*type == 2) continue;  // subtract green
        if (*type != 3) return 0;
        const auto colours = bits.Read(8);
        if (!colours) return 0;
        return *colours < 2 ? 3 : *colours < 4 ? 2 : *colours < 16 ? 1 : 0;
    }
}

// A lossless picture of width × height: the ARGB picture (packed), its transforms' and entropy
// image's sub-images (at most a quarter word a pixel each, three of them), and 32 cache rows.
std::uint64_t LosslessBytes(std::uint64_t width, std::uint64_t height, int packing) {
    const std::uint64_t packedWidth = (width + (std::uint64_t{1} << packing) - 1) >> packing;
    return packedWidth * height * 4 + width * height * 3 / 4 + width * 4 * 32;
}

// The ALPH chunk's first byte: compression 1 is a lossless stream of the alpha values.
std::uint64_t AlphaBytes(const std::vector<std::uint8_t>& file, std::uint64_t w, std::uint64_t h) {
    const Span alpha = FindChunk(file, "ALPH");
    if (alpha.size == 0) return 0;
    const bool compressed = (alpha.data[0] & 3) == 1;
    return w * h + (compressed ? LosslessBytes(w, h, 0) : 0);
}

}  // namespace

std::uint64_t WebpDecoderBytes(const std::vector<std::uint8_t>& file, const WebpShape& shape) {
    const std::uint64_t w = shape.width;
    const std::uint64_t h = shape.height;
    const std::uint64_t rows = w * 4 * 24;  // lossy macroblock rows and output rows
    if (shape.animation) {
        // a lossy frame whose alpha is compressed losslessly: its alpha plane and the lossless
        // decoder's picture; a lossless frame costs the latter alone
        const std::uint64_t dearestFrame = w * h + LosslessBytes(w, h, 0);
        return kFixedState + rows + 2 * w * h * 4 + dearestFrame;
    }
    if (shape.lossless) {
        return kFixedState + rows + LosslessBytes(w, h, PackingBits(file));
    }
    return kFixedState + rows + AlphaBytes(file, w, h);
}

}  // namespace tessaro
