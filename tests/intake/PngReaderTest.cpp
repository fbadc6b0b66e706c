#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Error.h"
#include "base/Format.h"
#include "intake/BudgetError.h"
#include "intake/readers/PngReader.h"
#include "intake/sampling/OverWhite.h"
#include "intake/sampling/RasterSink.h"
#include "support/Fixtures.h"
#include "support/PeakMemory.h"

namespace tessaro::test {
namespace {

using Px = std::vector<std::uint8_t>;  // r, g, b, a

struct ColourCase {
    const char* name;
    PngRecipe recipe;
    std::vector<Px> firstRow;  // expected straight RGBA
};

class PngColours : public testing::TestWithParam<ColourCase> {};

TEST_P(PngColours, DecodeToStraightRgba) {
    const ColourCase& c = GetParam();
    PngReader reader;
    const Rgba image = DecodeRgba(reader, EncodePng(c.recipe));
    ASSERT_EQ(image.width, c.recipe.width);
    ASSERT_EQ(image.height, c.recipe.height);
    for (std::size_t x = 0; x < c.firstRow.size(); ++x) {
        const std::uint8_t* px = image.At(static_cast<std::uint32_t>(x), 0);
        EXPECT_EQ(Px(px, px + 4), c.firstRow[x]) << "pixel " << x;
    }
}

PngRecipe Recipe(std::uint32_t width, int colorType, int depth, Bytes row) {
    return PngRecipe{width, 1, colorType, depth, false, {}, {}, -1, {std::move(row)}};
}

PngRecipe PaletteWithAlpha() {
    PngRecipe s = Recipe(4, PNG_COLOR_TYPE_PALETTE, 2, {0x1B});  // indices 0, 1, 2, 3
    s.paletteRgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    s.paletteAlpha = {255, 128, 0};  // the fourth entry has none: opaque
    return s;
}

PngRecipe GreyWithTransparentLevel() {
    PngRecipe s = Recipe(2, PNG_COLOR_TYPE_GRAY, 8, {50, 51});
    s.trnsGrey = 50;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Types, PngColours,
    testing::Values(
        ColourCase{"PaletteWithTrns",
                   PaletteWithAlpha(),
                   {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}, {255, 255, 255, 255}}},
        ColourCase{"Grey1Bit",
                   Recipe(4, PNG_COLOR_TYPE_GRAY, 1, {0xB0}),
                   {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}}},
        ColourCase{"Grey4Bit",
                   Recipe(2, PNG_COLOR_TYPE_GRAY, 4, {0x5F}),
                   {{85, 85, 85, 255}, {255, 255, 255, 255}}},
        ColourCase{
            "GreyWithTrns", GreyWithTransparentLevel(), {{50, 50, 50, 0}, {51, 51, 51, 255}}},
        ColourCase{"GreyAlpha8",
                   Recipe(2, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {100, 0, 200, 77}),
                   {{100, 100, 100, 0}, {200, 200, 200, 77}}},
        ColourCase{"GreyAlpha16",
                   Recipe(1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, {0xC8, 0xC8, 0x4D, 0x4D}),
                   {{200, 200, 200, 77}}},
        // 16-bit samples are rounded to the nearest 8-bit level, not cut: 0x12FF is 18.9/255,
        // 0xFF00 is 254.0/255.
        ColourCase{"Rgb16",
                   Recipe(2, PNG_COLOR_TYPE_RGB, 16,
                          {0xFF, 0xFF, 0x00, 0x00, 0x80, 0x80, 0x12, 0xFF, 0x00, 0x7F, 0xFF, 0x00}),
                   {{255, 0, 128, 255}, {19, 0, 254, 255}}},
        ColourCase{"Rgba8", Recipe(1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {1, 2, 3, 4}), {{1, 2, 3, 4}}},
        ColourCase{"Rgb8", Recipe(1, PNG_COLOR_TYPE_RGB, 8, {9, 8, 7}), {{9, 8, 7, 255}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(PngReader, InterlacedPictureEqualsThePlainOne) {
    // Odd sizes leave some Adam7 passes short or empty.
    const std::uint32_t w = 13;
    const std::uint32_t h = 11;
    const Bytes rgba = GradientRgb(w, h, 4);
    PngReader reader;
    ProbeSink sink;
    DecodeInto(reader, EncodeRgbaPng(w, h, rgba, true), sink);
    EXPECT_EQ(sink.image.pixels, rgba);
    ASSERT_EQ(sink.rowsSeen.size(), h);
    for (std::uint32_t y = 0; y < h; ++y) {
        EXPECT_EQ(sink.rowsSeen[y], y) << "rows must arrive top first, once each";
    }
}

// libpng combines the Adam7 passes in whatever row buffer it is given. Only the rows the sink
// wants get one, in the sink's own raster where it has one, and all others share a scratch row:
// a budget far below the picture is enough, unless every row is wanted and the sink has no room.
TEST(PngReader, InterlacedPictureHoldsOnlyTheWantedRows) {
    const std::uint32_t w = 256;
    const std::uint32_t h = 256;
    const Bytes rgba = GradientRgb(w, h, 4);
    const Bytes png = EncodeRgbaPng(w, h, rgba, true);
    DecodeBudget budget;
    budget.memoryBytes = 32 * 1024;  // the picture takes 256 KiB
    PngReader reader;
    reader.SetBudget(budget);

    ProbeSink some = SinkWanting({0, 3, 100, 255});
    DecodeInto(reader, png, some);
    EXPECT_EQ(some.rowsSeen, (std::vector<std::uint32_t>{0, 3, 100, 255}));
    for (std::uint32_t y : some.rowsSeen) {
        EXPECT_TRUE(std::equal(rgba.begin() + y * w * 4, rgba.begin() + (y + 1) * w * 4,
                               some.image.At(0, y)))
            << "row " << y;
    }

    RasterSink raster;
    DecodeInto(reader, png, raster);
    const Raster shown = raster.Take();
    int wrong = 0;
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            wrong += shown.At(static_cast<int>(x), static_cast<int>(y)) !=
                     OverWhite(rgba.data() + (std::size_t{y} * w + x) * 4);
        }
    }
    EXPECT_EQ(wrong, 0);

    // Every row of 256 × 256 cannot be held within 32 KiB.
    ProbeSink all;
    const auto refused = DecodeBudgetError(reader, png, all);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->Reason(), ErrorReason::MemoryBudgetOver);
    EXPECT_GE(refused->Needed(), std::uint64_t{w} * h * 4);
    EXPECT_EQ(refused->Allowed(), budget.memoryBytes);
}

// ---- damage -------------------------------------------------------------------------------

void PutBigEndian(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    }
}

std::uint32_t ChunkCrc(const Bytes& b, std::size_t typeAt, std::size_t length) {
    return static_cast<std::uint32_t>(crc32(0, b.data() + typeAt, static_cast<uInt>(length + 4)));
}

constexpr std::size_t kAfterIhdr = 8 + 4 + 4 + 13 + 4;

// The PNG with an extra chunk right after IHDR; its CRC is right unless told otherwise.
Bytes WithChunk(const Bytes& png, const char* type, const Bytes& data, bool badCrc = false) {
    Bytes chunk(12 + data.size());
    PutBigEndian(chunk, 0, static_cast<std::uint32_t>(data.size()));
    std::copy(type, type + 4, chunk.begin() + 4);
    std::copy(data.begin(), data.end(), chunk.begin() + 8);
    PutBigEndian(chunk, 8 + data.size(), ChunkCrc(chunk, 4, data.size()) ^ (badCrc ? 1u : 0u));
    Bytes out(png.begin(), png.begin() + kAfterIhdr);
    out.insert(out.end(), chunk.begin(), chunk.end());
    out.insert(out.end(), png.begin() + kAfterIhdr, png.end());
    return out;
}

Bytes WithSize(Bytes png, std::uint32_t width, std::uint32_t height) {
    PutBigEndian(png, 16, width);
    PutBigEndian(png, 20, height);
    PutBigEndian(png, 29, ChunkCrc(png, 12, 13));
    return png;
}

Bytes FlipByte(Bytes b, std::size_t at) {
    b[at] ^= 0x01;
    return b;
}

Bytes Cut(const Bytes& b, std::size_t dropFromEnd) {
    return Bytes(b.begin(), b.end() - static_cast<std::ptrdiff_t>(dropFromEnd));
}

struct DamageCase {
    const char* name;
    Bytes bytes;
    const char* text;
};

TEST(PngReader, DamageRaisesLibpngsOwnTextAndPrintsNothing) {
    const Bytes good = EncodeRgbaPng(8, 8, GradientRgb(8, 8, 4));
    const std::size_t idatLength = (std::size_t{good[kAfterIhdr + 2]} << 8) | good[kAfterIhdr + 3];
    const std::size_t idatCrcAt = kAfterIhdr + 8 + idatLength;
    const DamageCase cases[] = {
        {"ihdr crc", FlipByte(good, 30), "IHDR: CRC error"},
        {"idat crc", FlipByte(good, idatCrcAt + 3), "IDAT: CRC error"},
        {"ancillary chunk crc", WithChunk(good, "tEXt", {'a', 0, 'b'}, true), "tEXt: CRC error"},
        {"not a png", EncodeJpeg({1, 1, 3, {1, 2, 3}, 90}), "Not a PNG file"},
        {"empty", {}, "Read Error"},
        {"cut inside the image data", Cut(good, 30), "Read Error"},
        {"no IEND", Cut(good, 12), "Read Error"},
        {"unknown critical chunk", WithChunk(good, "ABCD", {1, 2}),
         "ABCD: unhandled critical chunk"},
        {"zero width", WithSize(good, 0, 8), "Invalid IHDR data"},
        {"beyond the pixel limit", WithSize(good, 20000, 20000), "Image too large to decode"},
        // 65536 · 65536 is 0 in 32 bits.
        {"sides whose product wraps 32 bits", WithSize(good, 65536, 65536),
         "Image too large to decode"},
        {"fixture png_bad_crc.png", ReadFileBytes(TESSARO_TEST_DATA "/bad/png_bad_crc.png"),
         "IDAT: CRC error"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        PngReader reader;
        EXPECT_EQ(DecodeErrorText(reader, c.bytes), c.text);
    }
}

// A malformed ancillary chunk is something libpng works around with a warning: the picture
// is read and nothing is printed.
TEST(PngReader, WarningsAreSilent) {
    const Bytes rgba = GradientRgb(4, 4, 4);
    const Bytes png = WithChunk(EncodeRgbaPng(4, 4, rgba), "gAMA", {0, 0, 0});
    PngReader reader;
    testing::internal::CaptureStderr();
    const Rgba image = DecodeRgba(reader, png);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(image.pixels, rgba);
}

// ---- chunks nothing reads -----------------------------------------------------------------

constexpr std::uint32_t kGigabyte = std::uint32_t{1} << 30;

// `head`, then a chunk that declares `declared` bytes and carries four, then an IEND: the file
// ends long before the chunk would.
Bytes WithClaim(const Bytes& head, const char* type, std::uint32_t declared) {
    Bytes out = head;
    Bytes claim(12);
    PutBigEndian(claim, 0, declared);
    std::copy(type, type + 4, claim.begin() + 4);
    const Bytes iend = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    out.insert(out.end(), claim.begin(), claim.end());
    out.insert(out.end(), iend.begin(), iend.end());
    return out;
}

// A chunk that declares a gigabyte in a file of a few dozen bytes is damage, found at the end of
// the file: libpng used to allocate such a text, sPLT, pCAL or sCAL chunk whole, and clear it,
// before reading it, 1 GiB touched and seconds spent on a 57-byte file. Every kind nothing
// reads is skipped unread instead, before the image data and after it, so the refusal costs what
// the file does. Measured through the window's sink, which keeps the whole picture.
TEST(PngReader, ChunksDeclaringAGigabyteFailAtTheEndOfTheFileUntouched) {
    const Bytes onePixel = EncodeRgbaPng(1, 1, {10, 20, 30, 255});
    const Bytes header(onePixel.begin(), onePixel.begin() + kAfterIhdr);
    const Bytes imageData(onePixel.begin(), onePixel.end() - 12);
    const char* kinds[] = {"tEXt", "zTXt", "iTXt", "pCAL", "sCAL", "sPLT", "eXIf", "iCCP", "vpAg"};
    for (const char* kind : kinds) {
        const struct {
            const char* where;
            Bytes bytes;
        } places[] = {
            {"after IHDR", WithClaim(header, kind, kGigabyte)},
            {"after the image data", WithClaim(imageData, kind, kGigabyte)},
        };
        for (const auto& place : places) {
            SCOPED_TRACE(std::string(kind) + " " + place.where);
            PngReader reader;
            EXPECT_EQ(DecodeErrorText(reader, place.bytes), "Read Error");
            const std::int64_t growth = PeakGrowthOf([&] {
                PngReader window;
                RasterSink whole;
                DecodeInto(window, place.bytes, whole);
            });
            ASSERT_GE(growth, 0);
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's shadow memory is not the decode's
            EXPECT_LT(growth, 8 << 20);
#endif
        }
    }
    EXPECT_EQ(WithClaim(header, "tEXt", kGigabyte).size(), 57u);
}

// What is skipped changes nothing in the rows, and a long chunk of a kind nothing reads, longer
// than libpng would allocate for one, leaves a whole picture readable: the chunk is passed over,
// its CRC still checked. PLTE and tRNS, which the rows need, are still read (PngColours).
TEST(PngReader, SkippedChunksLeaveThePictureAsItIs) {
    const Bytes rgba = GradientRgb(4, 4, 4);
    const Bytes png = EncodeRgbaPng(4, 4, rgba);
    const Bytes longText = [] {
        Bytes text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
        text.resize(std::size_t{9} << 20, 'x');  // beyond libpng's usual 8 MB for one chunk
        return text;
    }();
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"tEXt", WithChunk(png, "tEXt", {'T', 'i', 't', 'l', 'e', 0, 'a'})},
        {"a long tEXt", WithChunk(png, "tEXt", longText)},
        {"a long unknown chunk", WithChunk(png, "vpAg", longText)},
        {"zTXt that does not inflate", WithChunk(png, "zTXt", {'a', 0, 0, 1, 2, 3})},
        {"sCAL", WithChunk(png, "sCAL", {1, '1', 0, '1'})},
        {"sPLT of no entries", WithChunk(png, "sPLT", {'p', 0, 8})},
        {"gAMA", WithChunk(png, "gAMA", {0, 0, 0xB1, 0x8F})},
        {"pHYs", WithChunk(png, "pHYs", {0, 0, 0x0B, 0x13, 0, 0, 0x0B, 0x13, 1})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PngReader reader;
        testing::internal::CaptureStderr();
        const Rgba image = DecodeRgba(reader, c.bytes);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(image.pixels, rgba);
    }
}

}  // namespace
}  // namespace tessaro::test
