// What libwebp is charged for a lossless picture whose first transform is a palette: it keeps the
// picture as palette indices packed into words, 8, 4, 2 or 1 to a word by the palette's size.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "intake/webp/WebpCost.h"

namespace tessaro::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The start of a lossless file: RIFF, the VP8L chunk, its 5-byte header for width × height, and
// the transforms as (bits, count) fields, least significant bit first, as the format packs them.
// WebpDecoderBytes reads no further than the first palette.
Bytes LosslessHeader(std::uint32_t width, std::uint32_t height,
                     std::initializer_list<std::pair<std::uint32_t, int>> fields) {
    std::vector<bool> bits;
    const auto put = [&bits](std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) bits.push_back(((value >> i) & 1) != 0);
    };
    put(0x2F, 8);
    put(width - 1, 14);
    put(height - 1, 14);
    put(0, 4);  // no alpha, version 0
    for (const auto& [value, count] : fields) put(value, count);
    Bytes stream((bits.size() + 7) / 8 + 8);  // room past the fields, as a real stream has
    for (std::size_t i = 0; i < bits.size(); ++i) {
        if (bits[i]) stream[i / 8] = static_cast<std::uint8_t>(stream[i / 8] | 1u << (i % 8));
    }
    const auto le32 = [](Bytes& b, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    Bytes file = {'R', 'I', 'F', 'F'};
    le32(file, static_cast<std::uint32_t>(12 + stream.size()));
    file.insert(file.end(), {'W', 'E', 'B', 'P', 'V', 'P', '8', 'L'});
    le32(file, static_cast<std::uint32_t>(stream.size()));
    file.insert(file.end(), stream.begin(), stream.end());
    return file;
}

constexpr std::uint32_t kPresent = 1;
constexpr std::uint32_t kPredictor = 0;
constexpr std::uint32_t kSubtractGreen = 2;
constexpr std::uint32_t kColourIndexing = 3;

// A palette of at most 2 colours packs 8 indices into a word, at most 4 four, at most 16 two, and
// more one, which is no packing at all: the charge falls by exactly the words the packing saves
// over the same picture without a palette. The width is no multiple of 8, so a packed row's last
// word is partly filled and still counted.
TEST(WebpCost, APaletteIsChargedAsThePackedPicture) {
    const std::uint32_t w = 1001;
    const std::uint32_t h = 7;
    const WebpShape shape{w, h, false, true};
    const std::uint64_t unpacked = WebpDecoderBytes(LosslessHeader(w, h, {{0, 1}}), shape);
    const struct {
        const char* name;
        Bytes file;
        std::uint64_t perWord;
    } cases[] = {
        {"2 colours", LosslessHeader(w, h, {{kPresent, 1}, {kColourIndexing, 2}, {2 - 1, 8}}), 8},
        {"4 colours", LosslessHeader(w, h, {{kPresent, 1}, {kColourIndexing, 2}, {4 - 1, 8}}), 4},
        {"16 colours", LosslessHeader(w, h, {{kPresent, 1}, {kColourIndexing, 2}, {16 - 1, 8}}), 2},
        {"17 colours", LosslessHeader(w, h, {{kPresent, 1}, {kColourIndexing, 2}, {17 - 1, 8}}), 1},
        {"3 colours", LosslessHeader(w, h, {{kPresent, 1}, {kColourIndexing, 2}, {3 - 1, 8}}), 4},
        {"16 colours after subtract green",
         LosslessHeader(w, h,
                        {{kPresent, 1},
                         {kSubtractGreen, 2},
                         {kPresent, 1},
                         {kColourIndexing, 2},
                         {16 - 1, 8}}),
         2},
        // A predictor's sub-image comes first and is not parsed: nothing packed is assumed.
        {"a predictor first", LosslessHeader(w, h, {{kPresent, 1}, {kPredictor, 2}}), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t packedWords = (w + c.perWord - 1) / c.perWord;
        EXPECT_EQ(unpacked - WebpDecoderBytes(c.file, shape), (w - packedWords) * h * 4);
    }
}

}  // namespace
}  // namespace tessaro::test
