#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/Error.h"
#include "intake/BudgetError.h"
#include "intake/sampling/OverWhite.h"
#include "intake/webp/WebpReader.h"
#include "support/Fixtures.h"
#include "support/GifWebpBytes.h"
#include "support/PeakMemory.h"

namespace tessaro::test {
namespace {

// A smooth picture (lossy coding keeps it close) whose alpha runs from clear to opaque.
Bytes Picture(std::uint32_t width, std::uint32_t height, bool withAlpha) {
    Bytes rgba;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            rgba.push_back(static_cast<std::uint8_t>(x * 255 / (width - 1)));
            rgba.push_back(static_cast<std::uint8_t>(y * 255 / (height - 1)));
            rgba.push_back(static_cast<std::uint8_t>(128));
            rgba.push_back(
                static_cast<std::uint8_t>(withAlpha ? (x + y) * 255 / (width + height - 2) : 255u));
        }
    }
    return rgba;
}

// Largest difference of colour as shown (laid over white: the encoders may change the colour
// under a clear pixel) and of alpha.
struct Differences {
    int colour = 0;
    int alpha = 0;
};
Differences Compare(const Bytes& expected, const test::Rgba& got) {
    Differences d;
    for (std::size_t px = 0; px < expected.size(); px += 4) {
        const std::uint8_t wantA = expected[px + 3];
        const std::uint8_t gotA = got.pixels.at(px + 3);
        d.alpha = std::max(d.alpha, std::abs(int{wantA} - int{gotA}));
        for (std::size_t c = 0; c < 3; ++c) {
            const int want = ChannelOverWhite(expected[px + c], wantA);
            const int shown = ChannelOverWhite(got.pixels.at(px + c), gotA);
            d.colour = std::max(d.colour, std::abs(want - shown));
        }
    }
    return d;
}

struct CodingCase {
    const char* name;
    bool lossless;
    bool withAlpha;
    int colourTolerance;
};

class WebpCodings : public testing::TestWithParam<CodingCase> {};

TEST_P(WebpCodings, DecodeToWhatWasEncoded) {
    const CodingCase& c = GetParam();
    const std::uint32_t width = 33, height = 17;  // odd sizes: lossy chroma is subsampled 2×2
    const Bytes rgba = Picture(width, height, c.withAlpha);
    const Bytes file = c.lossless ? EncodeWebpLossless(width, height, rgba)
                                  : EncodeWebpLossy(width, height, rgba, c.withAlpha);
    WebpReader reader;
    const test::Rgba image = DecodeRgba(reader, file);
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.height, height);
    const Differences d = Compare(rgba, image);
    EXPECT_LE(d.colour, c.colourTolerance);
    EXPECT_EQ(d.alpha, 0) << "alpha is stored losslessly in every coding";
}

INSTANTIATE_TEST_SUITE_P(Codings, WebpCodings,
                         testing::Values(CodingCase{"lossless_with_alpha", true, true, 0},
                                         CodingCase{"lossless_opaque", true, false, 0},
                                         CodingCase{"lossy_opaque", false, false, 12},
                                         CodingCase{"lossy_with_alpha", false, true, 12}),
                         [](const testing::TestParamInfo<CodingCase>& param) {
                             return param.param.name;
                         });

// Lossless keeps the colour of fully transparent pixels only if asked; the sink lays white over
// them anyway, so only alpha matters there. Here every pixel is half or fully transparent.
TEST(WebpReader, TransparentPixelsKeepTheirAlpha) {
    Bytes rgba = {10, 20, 30, 0, 200, 100, 50, 128, 1, 2, 3, 255, 255, 0, 0, 0};
    WebpReader reader;
    const test::Rgba image = DecodeRgba(reader, EncodeWebpLossless(2, 2, rgba));
    EXPECT_EQ(image.At(0, 0)[3], 0);
    EXPECT_EQ(std::vector<std::uint8_t>(image.At(1, 0), image.At(1, 0) + 4),
              (std::vector<std::uint8_t>{200, 100, 50, 128}));
    EXPECT_EQ(std::vector<std::uint8_t>(image.At(0, 1), image.At(0, 1) + 4),
              (std::vector<std::uint8_t>{1, 2, 3, 255}));
    EXPECT_EQ(image.At(1, 1)[3], 0);
}

TEST(WebpReader, AnimationGivesItsFirstFrame) {
    const std::uint32_t width = 8, height = 6;
    const Bytes first = Picture(width, height, true);
    Bytes second(first.size(), 0);
    for (std::size_t i = 0; i < second.size(); i += 4) second[i + 3] = 255;  // opaque black
    WebpReader reader;
    const test::Rgba image =
        DecodeRgba(reader, EncodeWebpAnimation(width, height, {first, second}));
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.height, height);
    const Differences d = Compare(first, image);
    EXPECT_EQ(d.alpha, 0);
    // Where the first frame is fully transparent its colour is free; elsewhere it is exact.
    for (std::size_t i = 0; i < first.size(); i += 4) {
        if (first[i + 3] == 0) continue;
        EXPECT_EQ(first[i], image.pixels[i]) << "pixel " << i / 4;
        EXPECT_EQ(first[i + 1], image.pixels[i + 1]) << "pixel " << i / 4;
    }
}

TEST(WebpReader, DeliversOnlyWantedRows) {
    const Bytes rgba = Picture(5, 9, false);
    WebpReader reader;
    ProbeSink sink = SinkWanting({1, 8});
    DecodeInto(reader, EncodeWebpLossless(5, 9, rgba), sink);
    EXPECT_EQ(sink.rowsSeen, (std::vector<std::uint32_t>{1, 8}));
    EXPECT_EQ(sink.image.At(4, 8)[1], rgba[(8 * 5 + 4) * 4 + 1]);
}

// Cut anywhere, a lossless or lossy file is refused, silently.
TEST(WebpReader, TruncatedFilesAreRefusedAtEveryLength) {
    const Bytes rgba = Picture(12, 10, true);
    for (const bool lossless : {true, false}) {
        SCOPED_TRACE(lossless ? "lossless" : "lossy");
        const Bytes whole =
            lossless ? EncodeWebpLossless(12, 10, rgba) : EncodeWebpLossy(12, 10, rgba, true);
        for (std::size_t length = 0; length < whole.size(); ++length) {
            SCOPED_TRACE(length);
            WebpReader reader;
            EXPECT_NE(DecodeErrorText(reader,
                                      Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(length))),
                      "");
        }
    }
}

TEST(WebpReader, RefusesWhatIsNotWebp) {
    const Bytes cases[] = {
        Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'E', 'B', 'P'},
        Bytes{'R', 'I', 'F', 'F', 12, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 0, 0, 0, 0},
        Bytes(64, 0xFF),
    };
    for (const Bytes& bytes : cases) {
        WebpReader reader;
        EXPECT_NE(DecodeErrorText(reader, bytes), "");
    }
}

TEST(WebpReader, RefusesAPictureBeyondItsBudgetBeforeDecoding) {
    const Bytes file = EncodeWebpLossless(600, 600, Picture(600, 600, false));
    WebpReader reader;
    reader.SetBudget(DecodeBudget{1 << 20, DecodeBudget::kDefaultScanBlocks});
    // 1.4 MB of pixels cannot be decoded within a budget of 1 MB.
    ProbeSink sink;
    const auto refused = DecodeBudgetError(reader, file, sink);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->Reason(), ErrorReason::MemoryBudgetOver);
    EXPECT_GE(refused->Needed(), 600u * 600 * 4);
    EXPECT_EQ(sink.beginCalls, 0);
}

// Pixels no encoder can pack into a palette: every channel from a pseudo-random sequence.
Bytes Noise(std::uint32_t width, std::uint32_t height, bool withAlpha) {
    Bytes rgba;
    std::uint32_t state = 12345;
    for (std::uint64_t i = 0; i < std::uint64_t{width} * height * 4; ++i) {
        state = state * 1103515245 + 12345;
        rgba.push_back(i % 4 == 3 && !withAlpha ? 255 : static_cast<std::uint8_t>(state >> 16));
    }
    return rgba;
}

// Two colours in stripes: a lossless encoder packs eight pixels into each word.
Bytes TwoColours(std::uint32_t width, std::uint32_t height) {
    Bytes rgba;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t v = (x / 3 + y) % 2 ? 200 : 30;
            rgba.insert(rgba.end(), {v, v, v, 255});
        }
    }
    return rgba;
}

// Wants nothing and keeps nothing, so a decode's memory is the reader's alone.
class NullSink : public RowSink {
  public:
    void Begin(ImageSize) override {}
    bool WantsRow(std::uint32_t) const override { return false; }
    void Row(std::uint32_t, const std::uint8_t*) override {}
};

void Decode(const Bytes& file, std::uint64_t budget) {
    WebpReader reader;
    reader.SetBudget(DecodeBudget{budget, DecodeBudget::kDefaultScanBlocks});
    NullSink sink;
    DecodeInto(reader, file, sink);
}

bool Refused(const Bytes& file, std::uint64_t budget) {
    try {
        Decode(file, budget);
    } catch (const BudgetError&) {
        return true;
    }
    return false;
}

// What the decode held at its peak, measured in a child of its own.
std::int64_t PeakGrowth(const Bytes& file, std::uint64_t budget) {
    return PeakGrowthOf([&file, budget] { Decode(file, budget); });
}

// What the reader charges for a file: the budget its refusals name, starting from one that holds
// the file alone, once that budget is accepted. A lossless picture's Huffman groups are counted
// only when the rest fits, so a picture of many groups is refused twice on the way.
std::uint64_t Charged(const Bytes& file) {
    std::uint64_t budget = file.size();
    for (int refusals = 0; refusals < 3; ++refusals) {
        WebpReader reader;
        reader.SetBudget(DecodeBudget{budget, DecodeBudget::kDefaultScanBlocks});
        NullSink sink;
        try {
            DecodeInto(reader, file, sink);
            return refusals == 0 ? 0 : budget;
        } catch (const BudgetError& refused) {
            budget = refused.Needed();
        }
    }
    return 0;
}

struct WebpKind {
    const char* name;
    Bytes file;
};

// Each kind of WebP is charged at least what decoding it really holds at its peak (libwebp's
// allocations and ours, measured as resident memory), so a budget that accepts a picture also
// bounds it: lossless pictures keep a second whole ARGB picture inside libwebp unless a small
// palette packs it, an animation two canvases and a frame, and a picture whose entropy image
// spreads it over many Huffman groups a table set for each group. A picture that needs exactly
// the budget is accepted, one byte more is refused.
TEST(WebpReader, EachKindIsChargedWhatLibwebpHolds) {
    const std::uint32_t w = 1000;
    const std::uint32_t h = 1000;
    const WebpKind kinds[] = {
        {"lossless", EncodeWebpLossless(w, h, Noise(w, h, false))},
        {"lossless with a palette", EncodeWebpLossless(w, h, TwoColours(w, h))},
        {"lossy", EncodeWebpLossy(w, h, Picture(w, h, false), false)},
        {"lossy with alpha", EncodeWebpLossy(w, h, Noise(w, h, true), true)},
        {"animation",
         EncodeWebpAnimation(600, 600, {Noise(600, 600, true), Picture(600, 600, true)})},
        {"lossless, 4096 Huffman groups", HandMadeWebpOfManyGroups(256)},
        {"animation, a frame of 4096 Huffman groups",
         AnimationOfOneFrame(HandMadeWebpOfManyGroups(256), 256, 256)},
    };
    for (const WebpKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::uint64_t charged = Charged(kind.file);
        ASSERT_GT(charged, kind.file.size());
        EXPECT_TRUE(Refused(kind.file, charged - 1)) << "one byte short must be refused";
        ASSERT_FALSE(Refused(kind.file, charged))
            << "a picture needing exactly the budget must be accepted";
        const std::int64_t peak = PeakGrowth(kind.file, charged);
        ASSERT_GE(peak, 0);
#if defined(__SANITIZE_ADDRESS__)
        continue;  // the sanitizer's shadow memory and quarantine are not the decode's
#endif
        // the child's own reading of the file and of its status take some pages too
        EXPECT_LE(static_cast<std::uint64_t>(peak), charged + 256 * 1024) << "charged " << charged;
    }
}

}  // namespace
}  // namespace tessaro::test
