#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "intake/webp/WebpEntropyImage.h"
#include "support/Fixtures.h"
#include "support/GifWebpBytes.h"

namespace tessaro::test {
namespace {

// The stream of a plain VP8L file after its 5-byte header, and the size the header gives.
struct Stream {
    const std::uint8_t* data;
    std::size_t size;
    std::uint32_t width;
    std::uint32_t height;
};
Stream LosslessStream(const Bytes& file) {
    const std::size_t at = 20;  // RIFF header and the VP8L chunk's header
    const std::uint32_t sizes = file[at + 1] | file[at + 2] << 8 | file[at + 3] << 16 |
                                static_cast<std::uint32_t>(file[at + 4]) << 24;
    return {file.data() + at + 5, file.size() - at - 5, (sizes & 0x3fff) + 1,
            ((sizes >> 14) & 0x3fff) + 1};
}

std::optional<EntropyGroups> Read(const Stream& s) {
    return ReadEntropyGroups(s.data, s.size, s.width, s.height);
}

// Pictures that make libwebp's encoder use each transform (predictor, cross-colour, subtract
// green, colour indexing) and a colour cache: the header is followed through all of them.
TEST(WebpEntropyImage, FollowsWhatLibwebpWrites) {
    struct Case {
        const char* name;
        Bytes rgba;
        std::uint32_t side;
    };
    const auto make = [](std::uint32_t side, auto pixel) {
        Bytes rgba;
        for (std::uint32_t y = 0; y < side; ++y) {
            for (std::uint32_t x = 0; x < side; ++x) {
                const std::uint32_t argb = pixel(x, y);
                rgba.insert(rgba.end(), {static_cast<std::uint8_t>(argb >> 16),
                                         static_cast<std::uint8_t>(argb >> 8),
                                         static_cast<std::uint8_t>(argb), 255});
            }
        }
        return rgba;
    };
    std::uint32_t state = 7;
    const Case cases[] = {
        {"gradient", make(300, [](auto x, auto y) { return x * 0x010000 + y * 0x000100 + 96; }),
         300},
        {"noise", make(200, [&](auto, auto) { return (state = state * 1103515245 + 12345) >> 8; }),
         200},
        {"three colours", make(100, [](auto x, auto y) { return (x / 7 + y / 5) % 3 * 0x505050; }),
         100},
        {"quarters of texture",
         make(400,
              [](auto x, auto y) {
                  return x < 200 ? (y < 200 ? (x * y) & 0xffffff : (x ^ y) * 0x010101)
                                 : (y < 200 ? ((x / 8 + y / 8) % 2) * 0xffffff : x * 0x000101);
              }),
         400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = EncodeWebpLossless(c.side, c.side, c.rgba);
        const auto groups = Read(LosslessStream(file));
        ASSERT_TRUE(groups.has_value());
        EXPECT_GE(groups->groups, 1u);
        EXPECT_LE(groups->groups, groups->maxIndex + 1);
    }
}

// A hand-made entropy image that names one group for each 4 × 4 block: every group is counted,
// also when the stream ends right after the entropy image (libwebp has made the tables by then);
// cut anywhere before its end, nothing is known.
TEST(WebpEntropyImage, CountsEveryGroupTheEntropyImageNames) {
    for (const std::uint32_t side : {16u, 256u, 1024u}) {
        SCOPED_TRACE(side);
        const Bytes file = HandMadeWebpOfManyGroups(side);
        const Stream whole = LosslessStream(file);
        const auto groups = Read(whole);
        ASSERT_TRUE(groups.has_value());
        const std::uint32_t blocks = side / 4 * (side / 4);
        EXPECT_EQ(groups->groups, blocks);
        EXPECT_EQ(groups->maxIndex, blocks - 1);
        EXPECT_EQ(groups->cacheBits, 0);
        // each group's codes take 20 bits after the entropy image
        const std::size_t codes = (std::size_t{blocks} * 20 + 7) / 8;
        Stream cut = whole;
        cut.size = whole.size - codes;
        EXPECT_TRUE(Read(cut).has_value());
        cut.size -= 2;
        EXPECT_FALSE(Read(cut).has_value());
        cut.size = 3;
        EXPECT_FALSE(Read(cut).has_value());
    }
}

}  // namespace
}  // namespace tessaro::test
