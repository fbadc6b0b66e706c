#include "intake/webp/WebpCost.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "intake/webp/WebpEntropyImage.h"

namespace tessaro {
namespace {

// Huffman tables, the colour cache and the decoder's own structures, whatever the size: about
// 1.2 MiB measured for a 10 × 10 lossy picture.
constexpr std::uint64_t kFixedState = std::uint64_t{5} << 18;

std::uint32_t Le32(const std::uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

struct Span {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

// Calls `visit(fourcc, payload)` for each chunk of `chunks`, a run of chunks, until it returns
// true. A payload is cut where the run ends.
template <typename Visit>
void ForEachChunk(Span chunks, Visit visit) {
    std::size_t at = 0;
    while (at + 8 <= chunks.size) {
        const std::uint64_t size = Le32(chunks.data + at + 4);
        const std::size_t payload = at + 8;
        const Span body{chunks.data + payload, static_cast<std::size_t>(std::min<std::uint64_t>(
                                                   size, chunks.size - payload))};
        if (visit(chunks.data + at, body)) return;
        at = payload + static_cast<std::size_t>(
                           std::min<std::uint64_t>(size + (size & 1), chunks.size - payload));
    }
}

// The payload of the first chunk named `fourcc` in `chunks`, or an empty range.
Span FindChunk(Span chunks, const char* fourcc) {
    Span found;
    ForEachChunk(chunks, [&](const std::uint8_t* name, Span body) {
        if (std::memcmp(name, fourcc, 4) != 0) return false;
        found = body;
        return true;
    });
    return found;
}

// The chunks after the RIFF header.
Span TopChunks(const std::vector<std::uint8_t>& file) {
    return file.size() < 12 ? Span{} : Span{file.data() + 12, file.size() - 12};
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
    Span vp8l = FindChunk(TopChunks(file), "VP8L");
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
    const Span alpha = FindChunk(TopChunks(file), "ALPH");
    if (alpha.size == 0) return 0;
    const bool compressed = (alpha.data[0] & 3) == 1;
    return w * h + (compressed ? LosslessBytes(w, h, 0) : 0);
}

// libwebp's table entries for one Huffman group, by the colour cache's bits: the most a complete
// code of each of its five alphabets can take with 8-bit first-level tables (its kTableSize).
constexpr std::uint32_t kGroupTableEntries[12] = {2954, 2956, 2958, 2962, 2970, 2986,
                                                  3018, 3082, 3212, 3468, 3980, 5004};
constexpr std::uint64_t kTableEntryBytes = 4;
// Each group's own record: in 1.2 it holds a 64-entry packed table of 8-byte codes, later versions
// put that table among the others.
constexpr std::uint64_t kGroupRecordBytes = 576;

// What the Huffman groups of one lossless stream (its bytes after any header) cost beyond the one
// group that kFixedState covers: libwebp allocates the table sets of all of them at once, before
// the first pixel, so a file of a few hundred KB that names 65,536 groups would hold 800 MB.
std::uint64_t StreamGroupBytes(Span stream, std::uint32_t width, std::uint32_t height) {
    const auto groups = ReadEntropyGroups(stream.data, stream.size, width, height);
    if (!groups || groups->groups <= 1) return 0;
    return groups->groups *
               (kGroupTableEntries[groups->cacheBits] * kTableEntryBytes + kGroupRecordBytes) +
           (std::uint64_t{groups->maxIndex} + 1) * 4;  // the index mapping
}

// A VP8L chunk's stream starts after its 5-byte header, which gives the size libwebp decodes; a
// lossless ALPH chunk's after its 1 byte, at the size of the picture or frame it belongs to,
// `width` × `height`. A VP8L picture larger than that is refused by libwebp, and not read here:
// the memory charged so far covers an entropy image of that size only.
std::uint64_t ImageGroupBytes(Span chunks, std::uint32_t width, std::uint32_t height) {
    const Span vp8l = FindChunk(chunks, "VP8L");
    if (vp8l.size > 5) {
        const std::uint32_t sizes = Le32(vp8l.data + 1);
        const std::uint32_t w = (sizes & 0x3fff) + 1;
        const std::uint32_t h = ((sizes >> 14) & 0x3fff) + 1;
        return w > width || h > height ? 0 : StreamGroupBytes({vp8l.data + 5, vp8l.size - 5}, w, h);
    }
    const Span alpha = FindChunk(chunks, "ALPH");
    if (alpha.size > 1 && (alpha.data[0] & 3) == 1) {
        return StreamGroupBytes({alpha.data + 1, alpha.size - 1}, width, height);
    }
    return 0;
}

std::uint32_t Le24(const std::uint8_t* p) {
    return p[0] | p[1] << 8 | static_cast<std::uint32_t>(p[2]) << 16;
}

}  // namespace

std::uint64_t WebpHuffmanGroupBytes(const std::vector<std::uint8_t>& file, const WebpShape& shape) {
    if (!shape.animation) return ImageGroupBytes(TopChunks(file), shape.width, shape.height);
    // Frames are decoded one at a time: the dearest one counts. Each starts with 16 bytes of its
    // place, size and timing, its width and height less one at offsets 6 and 9; libwebp refuses
    // a frame larger than the canvas.
    std::uint64_t dearest = 0;
    ForEachChunk(TopChunks(file), [&](const std::uint8_t* name, Span frame) {
        if (std::memcmp(name, "ANMF", 4) != 0 || frame.size < 16) return false;
        const std::uint32_t w = Le24(frame.data + 6) + 1;
        const std::uint32_t h = Le24(frame.data + 9) + 1;
        if (w <= shape.width && h <= shape.height) {
            dearest = std::max(dearest, ImageGroupBytes({frame.data + 16, frame.size - 16}, w, h));
        }
        return false;
    });
    return dearest;
}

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
