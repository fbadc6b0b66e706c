#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/Error.h"
#include "intake/BudgetError.h"
#include "intake/gif/GifReader.h"
#include "support/Fixtures.h"
#include "support/GifWebpBytes.h"

namespace tessaro::test {
namespace {

// Four colours; index i is (i·60, 255 - i·60, i·20).
const Bytes kPalette = {0, 255, 0, 60, 195, 20, 120, 135, 40, 180, 75, 60};
const Bytes kOtherPalette = {9, 9, 9, 1, 2, 3, 200, 100, 50, 7, 8, 9};

std::uint32_t Rgba(const Bytes& palette, std::uint8_t index) {
    return (std::uint32_t{palette[index * 3]} << 24) |
           (std::uint32_t{palette[index * 3 + 1]} << 16) |
           (std::uint32_t{palette[index * 3 + 2]} << 8) | 0xFF;
}
constexpr std::uint32_t kClear = 0xFFFFFF00;  // nothing there: the sink lays white

std::uint32_t At(const test::Rgba& image, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = image.At(x, y);
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

// Every row a different pattern, so a row delivered in the wrong place shows.
Bytes Indices(std::uint16_t width, std::uint16_t height) {
    Bytes indices(std::size_t{width} * height);
    for (std::uint16_t y = 0; y < height; ++y)
        for (std::uint16_t x = 0; x < width; ++x)
            indices[std::size_t{y} * width + x] =
                static_cast<std::uint8_t>((x + y * 3 + y / 4) % 4);
    return indices;
}

GifFrame FullFrame(std::uint16_t width, std::uint16_t height, bool interlaced = false) {
    GifFrame frame;
    frame.width = width;
    frame.height = height;
    frame.interlaced = interlaced;
    frame.indices = Indices(width, height);
    return frame;
}

// What the reader must give for a recipe's first frame, computed from the recipe alone.
std::vector<std::uint32_t> Expected(const GifRecipe& recipe) {
    std::vector<std::uint32_t> out(std::size_t{recipe.screenWidth} * recipe.screenHeight, kClear);
    const GifFrame& f = recipe.frames.front();
    const Bytes& palette = f.localPalette.empty() ? recipe.globalPalette : f.localPalette;
    for (std::uint16_t y = 0; y < f.height; ++y) {
        for (std::uint16_t x = 0; x < f.width; ++x) {
            const std::uint8_t index = f.indices[std::size_t{y} * f.width + x];
            out[(std::size_t{f.top} + y) * recipe.screenWidth + f.left + x] =
                index == f.transparent ? kClear : Rgba(palette, index);
        }
    }
    return out;
}

std::vector<std::uint32_t> Pixels(const test::Rgba& image) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t y = 0; y < image.height; ++y)
        for (std::uint32_t x = 0; x < image.width; ++x) out.push_back(At(image, x, y));
    return out;
}

struct FrameCase {
    const char* name;
    GifRecipe recipe;
};

GifRecipe Plain() {
    return {7, 5, kPalette, {FullFrame(7, 5)}};
}

// Heights that leave each of the four interlace passes a different number of rows, and one
// below eight where the first passes hold a single row.
GifRecipe Interlaced(std::uint16_t height) {
    return {6, height, kPalette, {FullFrame(6, height, true)}};
}

GifRecipe LocalMap() {
    GifRecipe r = Plain();
    r.frames[0].localPalette = kOtherPalette;
    return r;
}

GifRecipe OnlyLocalMap() {
    GifRecipe r = LocalMap();
    r.globalPalette.clear();
    return r;
}

// Entry 0 is as much a colour as any: a reader must not take it for "no transparent colour".
GifRecipe Transparent(int index) {
    GifRecipe r = Plain();
    r.frames[0].transparent = index;
    return r;
}

// A 3×2 frame at (4, 3) on a 9×6 screen: the screen around it is clear.
GifRecipe Offset(bool interlaced) {
    GifFrame frame = FullFrame(3, 2, interlaced);
    frame.left = 4;
    frame.top = 3;
    return {9, 6, kPalette, {frame}};
}

// Only the first frame counts; the second would paint everything index 3.
GifRecipe TwoFrames() {
    GifRecipe r = Plain();
    GifFrame second = FullFrame(7, 5);
    second.indices.assign(second.indices.size(), 3);
    r.frames.push_back(second);
    return r;
}

class GifFrames : public testing::TestWithParam<FrameCase> {};

TEST_P(GifFrames, FirstFrameArrivesPixelExactInScreenOrder) {
    const GifRecipe& recipe = GetParam().recipe;
    GifReader reader;
    ProbeSink sink;
    DecodeInto(reader, EncodeGif(recipe), sink);
    ASSERT_EQ(sink.image.width, recipe.screenWidth);
    ASSERT_EQ(sink.image.height, recipe.screenHeight);
    EXPECT_EQ(Pixels(sink.image), Expected(recipe));
    std::vector<std::uint32_t> allRows(recipe.screenHeight);
    for (std::uint32_t y = 0; y < allRows.size(); ++y) allRows[y] = y;
    EXPECT_EQ(sink.rowsSeen, allRows);
}

INSTANTIATE_TEST_SUITE_P(Kinds, GifFrames,
                         testing::Values(FrameCase{"plain", Plain()},
                                         FrameCase{"interlaced_13_rows", Interlaced(13)},
                                         FrameCase{"interlaced_3_rows", Interlaced(3)},
                                         FrameCase{"interlaced_16_rows", Interlaced(16)},
                                         FrameCase{"local_colour_map", LocalMap()},
                                         FrameCase{"only_a_local_colour_map", OnlyLocalMap()},
                                         FrameCase{"transparent_index", Transparent(2)},
                                         FrameCase{"transparent_index_0", Transparent(0)},
                                         FrameCase{"frame_inside_screen", Offset(false)},
                                         FrameCase{"interlaced_frame_inside_screen", Offset(true)},
                                         FrameCase{"second_frame_ignored", TwoFrames()}),
                         [](const testing::TestParamInfo<FrameCase>& param) {
                             return param.param.name;
                         });

// The converter's sink wants only some rows: those come in order and right, interlaced or not.
TEST(GifReader, DeliversOnlyWantedRowsAndTheRightOnes) {
    for (const bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "progressive");
        const GifRecipe recipe = Offset(interlaced);
        GifReader reader;
        ProbeSink sink = SinkWanting({0, 3, 4});
        DecodeInto(reader, EncodeGif(recipe), sink);
        EXPECT_EQ(sink.rowsSeen, (std::vector<std::uint32_t>{0, 3, 4}));
        const std::vector<std::uint32_t> expected = Expected(recipe);
        for (const std::uint32_t y : {0u, 3u, 4u})
            for (std::uint32_t x = 0; x < recipe.screenWidth; ++x)
                EXPECT_EQ(At(sink.image, x, y), expected[y * recipe.screenWidth + x])
                    << x << "," << y;
    }
}

// giflib will not write a frame reaching outside the screen: the frame inside is moved by
// rewriting its descriptor (after the 13-byte header and the global colour map).
Bytes MovedFrame(std::uint16_t left, std::uint16_t top) {
    const GifRecipe recipe = Offset(false);
    Bytes bytes = EncodeGif(recipe);
    const std::size_t at = 13 + recipe.globalPalette.size();
    EXPECT_EQ(bytes.at(at), 0x2C) << "not an image descriptor";
    bytes.at(at + 1) = static_cast<std::uint8_t>(left);
    bytes.at(at + 2) = static_cast<std::uint8_t>(left >> 8);
    bytes.at(at + 3) = static_cast<std::uint8_t>(top);
    bytes.at(at + 4) = static_cast<std::uint8_t>(top >> 8);
    return bytes;
}

TEST(GifReader, RefusesWhatItCannotShow) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // giflib will not write a frame without any colour map either: drop the global one.
    Bytes noMap = EncodeGif(Plain());
    noMap.at(10) &= 0x7F;
    noMap.erase(noMap.begin() + 13, noMap.begin() + 13 + std::ptrdiff_t(kPalette.size()));
    const Case cases[] = {
        {"frame_right_of_screen", MovedFrame(7, 3)},  // 7 + 3 > 9
        {"frame_below_screen", MovedFrame(4, 5)},     // 5 + 2 > 6
        {"frame_far_outside", MovedFrame(65535, 65535)},
        {"no_frame", EncodeGif({4, 4, kPalette, {}})},
        {"no_colour_map", noMap},
        {"not_a_gif", Bytes{'G', 'I', 'F', '8', '8', 'a', 1, 0, 1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GifReader reader;
        EXPECT_NE(DecodeErrorText(reader, c.bytes), "");
    }
    GifReader reader;
    EXPECT_EQ(DecodeRgba(reader, MovedFrame(6, 4)).width, 9u) << "a frame touching the edges fits";
}

// Cut anywhere (in the header, the colour map, the image data), the file is refused, silently.
TEST(GifReader, TruncatedFilesAreRefusedAtEveryLength) {
    const Bytes whole = EncodeGif(Interlaced(13));
    // The last byte is the trailer after the frame, which the first frame does not need.
    for (std::size_t length = 0; length + 1 < whole.size(); ++length) {
        SCOPED_TRACE(length);
        GifReader reader;
        EXPECT_NE(
            DecodeErrorText(reader, Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(length))),
            "");
    }
}

TEST(GifReader, RefusesAPictureBeyondItsBudgetBeforeDecoding) {
    GifRecipe wide{4000, 2, kPalette, {FullFrame(4000, 2)}};
    const Bytes bytes = EncodeGif(wide);
    GifReader reader;
    reader.SetBudget(DecodeBudget{64 * 1024, DecodeBudget::kDefaultScanBlocks});
    ProbeSink sink;
    const auto refused = DecodeBudgetError(reader, bytes, sink);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->Reason(), ErrorReason::MemoryBudgetOver);
    EXPECT_GT(refused->Needed(), 64u * 1024);
    EXPECT_EQ(sink.beginCalls, 0) << "the sink was begun before the budget was checked";

    GifReader roomy;
    EXPECT_EQ(DecodeRgba(roomy, bytes).width, 4000u);
}

}  // namespace
}  // namespace tessaro::test
