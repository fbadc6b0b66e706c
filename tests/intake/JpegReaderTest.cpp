#include <gtest/gtest.h>

// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <set>
#include <string>

#include "engine/Error.h"
#include "intake/JpegReader.h"
#include "support/Fixtures.h"

namespace tessaro::test {
namespace {

std::string JpegError(int code) {
    return Format("JPEG-Fehler #%d", code);
}

Bytes Flat(std::uint32_t width, std::uint32_t height, std::initializer_list<std::uint8_t> px) {
    Bytes out;
    for (std::uint32_t i = 0; i < width * height; ++i) {
        out.insert(out.end(), px);
    }
    return out;
}

int WorstAgainst(const Rgba& image, const Bytes& rgb, int components) {
    int worst = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(image.width) * image.height; ++i) {
        for (int c = 0; c < 3; ++c) {
            const int expected = rgb[i * components + (components == 1 ? 0 : c)];
            worst = std::max(worst, std::abs(image.pixels[i * 4 + c] - expected));
        }
        EXPECT_EQ(image.pixels[i * 4 + 3], 255) << "JPEG pixels are opaque";
    }
    return worst;
}

TEST(JpegReader, GreyAndColourPicturesDecodeCloseToTheirSource) {
    const Bytes rgb = GradientRgb(40, 24);
    Bytes grey;
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        grey.push_back(rgb[i + 1]);
    }
    JpegReader reader;
    const Rgba colour = DecodeRgba(reader, EncodeJpeg({40, 24, 3, rgb, 100}));
    const Rgba mono = DecodeRgba(reader, EncodeJpeg({40, 24, 1, grey, 100}));
    ASSERT_EQ(colour.width, 40u);
    ASSERT_EQ(colour.height, 24u);
    EXPECT_LE(WorstAgainst(colour, rgb, 3), 24);  // steep synthetic gradient; chroma is coarse
    EXPECT_LE(WorstAgainst(mono, grey, 1), 3);
    for (std::size_t i = 0; i < mono.pixels.size(); i += 4) {
        ASSERT_EQ(mono.pixels[i], mono.pixels[i + 1]) << "grey must come out as equal R, G, B";
        ASSERT_EQ(mono.pixels[i], mono.pixels[i + 2]);
    }
}

TEST(JpegReader, ProgressiveAndArithmeticCodedPicturesDecode) {
    const Bytes rgb = GradientRgb(33, 17);
    JpegReader reader;
    JpegRecipe progressive{33, 17, 3, rgb, 100};
    progressive.progressive = true;
    JpegRecipe arithmetic{33, 17, 3, rgb, 100};
    arithmetic.arithmetic = true;
    EXPECT_LE(WorstAgainst(DecodeRgba(reader, EncodeJpeg(progressive)), rgb, 3), 24);
    EXPECT_LE(WorstAgainst(DecodeRgba(reader, EncodeJpeg(arithmetic)), rgb, 3), 24);
}

struct CmykCase {
    const char* name;
    std::uint8_t stored[4];
    bool adobe;
    std::uint8_t rgb[3];
};

class JpegCmyk : public testing::TestWithParam<CmykCase> {};

TEST_P(JpegCmyk, BecomesRgb) {
    const CmykCase& c = GetParam();
    JpegRecipe recipe{16, 16, 4, Flat(16, 16, {c.stored[0], c.stored[1], c.stored[2], c.stored[3]}),
                  100};
    recipe.adobeMarker = c.adobe;
    JpegReader reader;
    const Rgba image = DecodeRgba(reader, EncodeJpeg(recipe));
    const std::uint8_t* px = image.At(7, 7);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(px[i], c.rgb[i], 2) << "channel " << i;
    }
    EXPECT_EQ(px[3], 255);
}

// With Adobe's marker the samples are stored inverted (255 = no ink).
INSTANTIATE_TEST_SUITE_P(
    Inks, JpegCmyk,
    testing::Values(CmykCase{"AdobeRed", {255, 0, 0, 255}, true, {255, 0, 0}},
                    CmykCase{"AdobeWhite", {255, 255, 255, 255}, true, {255, 255, 255}},
                    CmykCase{"AdobeHalfBlack", {255, 255, 255, 128}, true, {128, 128, 128}},
                    CmykCase{"AdobeFullBlack", {255, 255, 255, 0}, true, {0, 0, 0}},
                    CmykCase{"PlainRed", {0, 255, 255, 0}, false, {255, 0, 0}},
                    CmykCase{"PlainCyanHalfBlack", {255, 0, 0, 128}, false, {0, 127, 127}}),
    [](const auto& p) { return std::string(p.param.name); });

struct SkipLayout {
    const char* name;
    int components;
    int lumaH;
    int lumaV;
    bool progressive;
};

class JpegSkipping : public testing::TestWithParam<SkipLayout> {};

// Skipping rows must not change the rows that are decoded. With 4:2:0 chroma, libjpeg-turbo's
// smooth upsampling reads the chroma rows above and below each output row, so rows right after
// a skip, at iMCU boundaries (every 16 rows) and at the picture's edges are the risky ones.
TEST_P(JpegSkipping, WantedRowsMatchAFullDecode) {
    const SkipLayout& layout = GetParam();
    const std::uint32_t width = 45;
    const std::uint32_t height = 83;  // not a multiple of the 16-row iMCU
    JpegRecipe recipe{width, height, layout.components, GradientRgb(width, height, layout.components),
                  85};
    recipe.lumaH = layout.lumaH;
    recipe.lumaV = layout.lumaV;
    recipe.progressive = layout.progressive;
    const Bytes jpeg = EncodeJpeg(recipe);
    JpegReader reader;
    const Rgba full = DecodeRgba(reader, jpeg);

    const std::vector<std::set<std::uint32_t>> patterns = {
        {0},
        {82},
        {15, 16},
        {16},
        {17, 40, 41, 63, 64, 65},
        {7, 31, 47, 79},
        {1, 18, 33, 50, 67, 81},
        {30, 31, 32, 33, 34},
    };
    std::set<std::uint32_t> everyThird;
    for (std::uint32_t y = 2; y < height; y += 3) {
        everyThird.insert(y);
    }
    std::vector<std::set<std::uint32_t>> all = patterns;
    all.push_back(everyThird);
    // Every row alone, and every row after a skip of one and of nine rows.
    for (std::uint32_t y = 0; y < height; ++y) {
        all.push_back({y});
        all.push_back({0, y});
        if (y >= 10) {
            all.push_back({y - 10, y});
        }
    }
    for (const auto& wanted : all) {
        ChoosingSink sink(wanted);
        DecodeInto(reader, jpeg, sink);
        ASSERT_EQ(sink.rowsSeen, std::vector<std::uint32_t>(wanted.begin(), wanted.end()));
        for (std::uint32_t y : wanted) {
            ASSERT_TRUE(std::equal(full.At(0, y), full.At(0, y) + width * 4, sink.image.At(0, y)))
                << layout.name << ": row " << y << " differs after skipping";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, JpegSkipping,
                         testing::Values(SkipLayout{"Chroma444", 3, 1, 1, false},
                                         SkipLayout{"Chroma422", 3, 2, 1, false},
                                         SkipLayout{"Chroma420", 3, 2, 2, false},
                                         SkipLayout{"Chroma420Progressive", 3, 2, 2, true},
                                         SkipLayout{"Grey", 1, 1, 1, false},
                                         SkipLayout{"Cmyk", 4, 1, 1, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// The start of a JPEG up to (not including) its first quantisation table: a header that ends
// before any image is described.
Bytes CutBeforeTables(const Bytes& jpeg) {
    for (std::size_t i = 2; i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDB) {
            return Bytes(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return jpeg;
}

// A header claiming 65500 × 65500 pixels in front of a small picture's data.
Bytes Oversized(Bytes jpeg) {
    for (std::size_t i = 2; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = jpeg[i + 7] = 0xFF;
            jpeg[i + 6] = jpeg[i + 8] = 0xDC;
            break;
        }
    }
    return jpeg;
}

struct DamageCase {
    const char* name;
    Bytes bytes;
    int code;
};

TEST(JpegReader, DamageIsReportedWithLibjpegsMessageCodeAndPrintsNothing) {
    const Bytes good = EncodeJpeg({16, 16, 3, GradientRgb(16, 16), 90});
    const DamageCase cases[] = {
        {"png content", EncodeRgbaPng(1, 1, {1, 2, 3, 255}), JERR_NO_SOI},
        {"empty file", {}, JERR_INPUT_EMPTY},
        {"header only", CutBeforeTables(good), JERR_NO_IMAGE},
        {"too large", Oversized(good), JERR_IMAGE_TOO_BIG},
        {"fixture jpeg_truncated.jpg", ReadFileBytes(TESSARO_TEST_DATA "/bad/jpeg_truncated.jpg"),
         JERR_NO_IMAGE},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        JpegReader reader;
        RecordingSink sink;
        EXPECT_EQ(DecodeErrorText(reader, c.bytes, sink), JpegError(c.code));
        EXPECT_TRUE(sink.rowsSeen.empty());
    }
}

// Every scan makes libjpeg pass over the whole picture again; a file with hundreds of scans is
// refused instead of keeping the program busy, and an ordinary progressive picture is not.
TEST(JpegReader, ScanCountIsLimited) {
    JpegRecipe few{16, 16, 3, GradientRgb(16, 16), 90};
    few.refinements = 2;  // 379 scans
    JpegRecipe many = few;
    many.refinements = 3;  // 568 scans
    JpegReader reader;
    EXPECT_EQ(DecodeRgba(reader, EncodeJpeg(few)).height, 16u);
    try {
        DecodeRgba(reader, EncodeJpeg(many));
        ADD_FAILURE() << "no error";
    } catch (const DecodeError& e) {
        EXPECT_EQ(e.what(), JpegError(JERR_BAD_PROGRESSION));
    }
}

// libjpeg treats data that ends inside the scan as a warning and fills the rest; like the
// original platform, the reader accepts such a picture and says nothing.
TEST(JpegReader, PictureCutInsideItsDataDecodesSilently) {
    Bytes jpeg = EncodeJpeg({32, 64, 3, GradientRgb(32, 64), 90});
    jpeg.resize(jpeg.size() * 2 / 3);
    JpegReader reader;
    RecordingSink sink;
    testing::internal::CaptureStderr();
    DecodeInto(reader, jpeg, sink);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(sink.rowsSeen.size(), 64u);
}

}  // namespace
}  // namespace tessaro::test
