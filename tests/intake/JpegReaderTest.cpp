#include <gtest/gtest.h>

// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/Error.h"
#include "base/Format.h"
#include "intake/BudgetError.h"
#include "intake/readers/JpegReader.h"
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
    std::string name;
    int components;
    int lumaH;  // chroma is 1×1, so these are also the chroma subsampling ratios
    int lumaV;
    bool progressive;
    std::uint32_t width;
};

// The rows a sink may want: single rows, rows after skips of every length, and the irregular
// gaps of the converter's sampling, whose skips start anywhere inside libjpeg's row groups.
std::vector<std::set<std::uint32_t>> WantedRowPatterns(std::uint32_t height) {
    std::vector<std::set<std::uint32_t>> all = {
        {0},
        {height - 1},
        {15, 16},
        {16},
        {17, 40, 41, 63, 64, 65},
        {7, 31, 47, 79},
        {1, 18, 33, 50, 67, 81},
        {30, 31, 32, 33, 34},
    };
    for (std::uint32_t rows : {3u, 5u, 7u, 11u, 29u}) {
        std::set<std::uint32_t> sampled;  // centres of `rows` equal bands, as the converter samples
        for (std::uint32_t i = 0; i < rows; ++i) {
            sampled.insert(static_cast<std::uint32_t>((2 * i + 1) * height / (2 * rows)));
        }
        all.push_back(sampled);
    }
    for (std::uint32_t y = 0; y < height; ++y) {
        all.push_back({y});
        all.push_back({0, y});
        if (y >= 10) {
            all.push_back({y - 10, y});
        }
    }
    return all;
}

// The columns a sink may want: the picture's edges, both sides of block and MCU boundaries
// (every 8 × horizontal factor pixels), lone columns whose neighbours upsampling blends in, and
// the centres of equal bands, as the converter samples.
std::vector<std::set<std::uint32_t>> WantedColumnPatterns(std::uint32_t width) {
    std::vector<std::set<std::uint32_t>> all = {
        {},  // every column
        {0}, {width - 1}, {width / 2}, {7, 8}, {15, 16, 17}, {31, 32}, {1, width - 2},
    };
    for (std::uint32_t columns : {2u, 3u, 7u, 13u}) {
        std::set<std::uint32_t> sampled;
        for (std::uint32_t i = 0; i < columns; ++i) {
            sampled.insert(static_cast<std::uint32_t>((2 * i + 1) * width / (2 * columns)));
        }
        all.push_back(sampled);
    }
    for (auto& pattern : all) {
        std::erase_if(pattern, [width](std::uint32_t x) { return x >= width; });
    }
    return all;
}

class JpegSkipping : public testing::TestWithParam<SkipLayout> {};

// Skipping rows, and leaving out the blocks of columns nobody wants, must not change the pixels
// that are decoded. libjpeg upsamples chroma in row groups of the largest vertical sampling
// factor, and smooth upsampling reads the chroma samples above, below and beside each output
// pixel, so rows right after a skip, skips starting inside a row group, iMCU boundaries (every
// 8 × vertical factor rows), columns beside a left-out block and the picture's edges are the
// risky ones.
TEST_P(JpegSkipping, WantedPixelsMatchAFullDecode) {
    const SkipLayout& layout = GetParam();
    const std::uint32_t width = layout.width;
    const std::uint32_t height = 83;  // not a multiple of any iMCU height
    JpegRecipe recipe{width, height, layout.components,
                      GradientRgb(width, height, layout.components), 85};
    recipe.lumaH = layout.lumaH;
    recipe.lumaV = layout.lumaV;
    recipe.progressive = layout.progressive;
    recipe.separateScans = layout.lumaH * layout.lumaV > 8;
    const Bytes jpeg = EncodeJpeg(recipe);
    JpegReader reader;
    const Rgba full = DecodeRgba(reader, jpeg);

    const auto columnPatterns = WantedColumnPatterns(width);
    const auto rowPatterns = WantedRowPatterns(height);
    for (std::size_t i = 0; i < rowPatterns.size(); ++i) {
        const auto& wanted = rowPatterns[i];
        // Each row pattern with one column pattern, in turn: every pairing would take minutes.
        const auto& columns = columnPatterns[i % columnPatterns.size()];
        ProbeSink sink = SinkWanting(wanted);
        if (!columns.empty()) {
            sink.wantsColumn = [&columns](std::uint32_t x) { return columns.count(x) > 0; };
        }
        DecodeInto(reader, jpeg, sink);
        ASSERT_EQ(sink.rowsSeen, std::vector<std::uint32_t>(wanted.begin(), wanted.end()));
        for (std::uint32_t y : wanted) {
            for (std::uint32_t x = 0; x < width; ++x) {
                if (!columns.empty() && columns.count(x) == 0) continue;
                ASSERT_TRUE(std::equal(full.At(x, y), full.At(x, y) + 4, sink.image.At(x, y)))
                    << "pixel (" << x << ", " << y << ") differs after skipping to rows "
                    << testing::PrintToString(wanted) << " in columns "
                    << testing::PrintToString(columns);
            }
        }
    }
}

std::vector<SkipLayout> SkipLayouts() {
    std::vector<SkipLayout> layouts;
    for (bool progressive : {false, true}) {
        const std::string mode = progressive ? "Progressive" : "Baseline";
        for (int h = 1; h <= 4; ++h) {
            for (int v = 1; v <= 4; ++v) {
                // At 3 pixels the chroma of 2×2 and 2×1 sampling is 2 wide, too narrow for
                // smooth upsampling: libjpeg falls back to replicating rows.
                for (std::uint32_t width : {3u, 45u, 64u, 97u}) {
                    layouts.push_back({Format("H%dV%d%sWidth%u", h, v, mode.c_str(), width), 3, h,
                                       v, progressive, width});
                }
            }
        }
        layouts.push_back({"Grey" + mode, 1, 1, 1, progressive, 45});
        layouts.push_back({"Cmyk" + mode, 4, 1, 1, progressive, 45});
    }
    return layouts;
}

INSTANTIATE_TEST_SUITE_P(Layouts, JpegSkipping, testing::ValuesIn(SkipLayouts()),
                         [](const auto& p) { return p.param.name; });

// A sampling layout: each component's factors {h, v}, luma first.
struct RowGroupLayout {
    std::vector<std::pair<int, int>> factors;
    bool progressive;
};

std::string RowGroupLayoutName(const RowGroupLayout& layout) {
    std::string name = layout.factors.size() == 1 ? "Grey" : "Colour";
    for (const auto& [h, v] : layout.factors) {
        name += Format("_%dx%d", h, v);
    }
    return name + (layout.progressive ? "_Progressive" : "_Baseline");
}

// The converter's rows for every line count from 1 to the height: the centres of equal bands,
// so the skips between them start on every row of a row group and of an iMCU row; and each row
// followed by the rows 2 to 34 further on, which also starts a skip on every row and ends it on
// both sides of every row-group and iMCU boundary.
std::vector<std::set<std::uint32_t>> RowGroupPatterns(std::uint32_t height) {
    std::vector<std::set<std::uint32_t>> all;
    for (std::uint32_t lines = 1; lines <= height; ++lines) {
        std::set<std::uint32_t> sampled;
        for (std::uint32_t i = 0; i < lines; ++i) {
            sampled.insert(static_cast<std::uint32_t>((2 * i + 1) * height / (2 * lines)));
        }
        all.push_back(sampled);
    }
    for (std::uint32_t y = 0; y < height; ++y) {
        std::set<std::uint32_t> pair = {y};
        for (std::uint32_t gap : {2u, 3u, 4u, 5u, 9u, 17u, 34u}) {
            if (y + gap < height) pair.insert(y + gap);
        }
        all.push_back(pair);
    }
    return all;
}

// Every sample differs from the one above it, in every component, grey included, so a row handed
// out in another's place shows.
Bytes RowsThatDiffer(std::uint32_t width, std::uint32_t height, int components) {
    Bytes out;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            for (int c = 0; c < components; ++c) {
                out.push_back(static_cast<std::uint8_t>(x * 37 + y * (53 + 20 * c)));
            }
        }
    }
    return out;
}

void PrintTo(const RowGroupLayout& layout, std::ostream* out) {
    *out << RowGroupLayoutName(layout);
}

class JpegRowGroups : public testing::TestWithParam<RowGroupLayout> {};

// libjpeg hands out rows in row groups of the largest vertical sampling factor, whatever each
// component's own factor, and a skip that starts inside a group must not shift the rows after it.
// Every layout with factors 1 to 4 per component (the two chroma components alike) that libjpeg
// can upsample, rows compared with a full decode of the same file.
TEST_P(JpegRowGroups, RowsAfterEverySkipMatchAFullDecode) {
    const RowGroupLayout& layout = GetParam();
    const std::uint32_t width = 13;  // chroma at least 3 wide at 4:1, so upsampling is smooth
    const std::uint32_t height = 83;
    const int components = static_cast<int>(layout.factors.size());
    JpegRecipe recipe{width, height, components, RowsThatDiffer(width, height, components), 85};
    recipe.factors = layout.factors;
    recipe.progressive = layout.progressive;
    int blocks = 0;
    for (const auto& [h, v] : layout.factors) blocks += h * v;
    recipe.separateScans = blocks > 10;  // an interleaved MCU holds at most 10 blocks
    const Bytes jpeg = EncodeJpeg(recipe);
    JpegReader reader;
    const Rgba full = DecodeRgba(reader, jpeg);
    for (const auto& wanted : RowGroupPatterns(height)) {
        ProbeSink sink = SinkWanting(wanted);
        DecodeInto(reader, jpeg, sink);
        ASSERT_EQ(sink.rowsSeen, std::vector<std::uint32_t>(wanted.begin(), wanted.end()));
        for (std::uint32_t y : wanted) {
            ASSERT_TRUE(std::equal(full.At(0, y), full.At(0, y) + width * 4, sink.image.At(0, y)))
                << "row " << y << " differs when only rows " << testing::PrintToString(wanted)
                << " are read";
        }
    }
}

std::vector<RowGroupLayout> RowGroupLayouts() {
    std::vector<RowGroupLayout> layouts;
    const auto divides = [](int part, int whole) { return whole % part == 0; };
    for (bool progressive : {false, true}) {
        for (int lh = 1; lh <= 4; ++lh) {
            for (int lv = 1; lv <= 4; ++lv) {
                layouts.push_back({{{lh, lv}}, progressive});
                for (int ch = 1; ch <= 4; ++ch) {
                    for (int cv = 1; cv <= 4; ++cv) {
                        const int h = std::max(lh, ch);
                        const int v = std::max(lv, cv);
                        // libjpeg upsamples by whole factors only
                        if (divides(lh, h) && divides(ch, h) && divides(lv, v) && divides(cv, v)) {
                            layouts.push_back({{{lh, lv}, {ch, cv}, {ch, cv}}, progressive});
                        }
                    }
                }
            }
        }
    }
    return layouts;
}

INSTANTIATE_TEST_SUITE_P(Layouts, JpegRowGroups, testing::ValuesIn(RowGroupLayouts()),
                         [](const auto& p) { return RowGroupLayoutName(p.param); });

// Progressive, luma 1×4 and chroma 1×2, 9×40: the skip from the last row group's second row used
// to send libjpeg looking for an iMCU row past the picture's end, for ever. The decode runs in a
// child with an alarm, so a hang fails the test instead of stopping the suite.
TEST(JpegReader, SkipInsideTheLastRowGroupOfAnIMcuRowEnds) {
    JpegRecipe recipe{9, 40, 3, GradientRgb(9, 40), 85};
    recipe.factors = {{1, 4}, {1, 2}, {1, 2}};
    recipe.progressive = true;
    const Bytes jpeg = EncodeJpeg(recipe);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(10);
        JpegReader reader;
        ProbeSink sink = SinkWanting({4, 12, 20, 28, 36});  // 5 lines: -w 9 --cell-aspect 0.13
        DecodeInto(reader, jpeg, sink);
        _exit(sink.rowsSeen.size() == 5 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "the decode was stopped by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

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
        ProbeSink sink;
        EXPECT_EQ(DecodeErrorText(reader, c.bytes, sink), JpegError(c.code));
        EXPECT_TRUE(sink.rowsSeen.empty());
    }
}

// The frame and scan headers of a one-component picture with samples of `bits` bits (SOF1, the
// extended sequential process that allows 12), and the end marker: enough for libjpeg to judge
// the precision.
Bytes FrameOfPrecision(std::uint8_t bits) {
    return {0xFF, 0xD8,  // SOI
            0xFF, 0xC1, 0x00, 0x0B, bits, 0x00, 0x10, 0x00, 0x10, 0x01, 0x01, 0x11,
            0x00, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00,  // SOS
            0xFF, 0xD9};
}

// A 12-bit picture is valid, only not for this libjpeg: it is said so rather than called
// damaged. A precision no JPEG has stays damage.
TEST(JpegReader, TwelveBitPicturesAreNotSupportedRatherThanDamaged) {
    JpegReader reader;
    ProbeSink sink;
    try {
        DecodeInto(reader, FrameOfPrecision(12), sink);
        ADD_FAILURE() << "a 12-bit picture was read";
    } catch (const DecodeError& e) {
        EXPECT_EQ(e.Reason(), ErrorReason::UnsupportedDepth);
        EXPECT_EQ(e.Subject(), "JPEG");
        EXPECT_EQ(e.Needed(), 12u);
        EXPECT_STREQ(e.what(), "12-Bit-JPEG-Grafiken werden nicht unterstützt");
    }
    EXPECT_TRUE(sink.rowsSeen.empty());
    EXPECT_EQ(DecodeErrorText(reader, FrameOfPrecision(9)), JpegError(JERR_BAD_PRECISION));
}

// The picture's header claims width × height in front of the small picture's own data.
Bytes ClaimingSize(Bytes jpeg, std::uint16_t width, std::uint16_t height) {
    for (std::size_t i = 2; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] >= 0xC0 && jpeg[i + 1] <= 0xC2) {
            jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<std::uint8_t>(height);
            jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<std::uint8_t>(width);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

BudgetError BudgetErrorOf(JpegReader& reader, const Bytes& jpeg, RowSink& sink) {
    try {
        DecodeInto(reader, jpeg, sink);
    } catch (const BudgetError& e) {
        return e;
    }
    ADD_FAILURE() << "the picture was not refused";
    return BudgetError(ErrorReason::MemoryBudgetOver, 0, 0);
}

// A progressive picture keeps every coefficient block (128 bytes) until its last scan: 9 KB of
// CMYK claiming 16384 × 16384 pixels would make libjpeg take 2 GiB. It is refused before
// anything is allocated or delivered.
TEST(JpegBudget, ProgressivePictureTooLargeForMemoryIsRefusedUpFront) {
    JpegRecipe cmyk{64, 64, 4, Flat(64, 64, {200, 30, 90, 10}), 90};
    cmyk.progressive = true;
    JpegReader reader;
    ProbeSink sink;
    const BudgetError huge =
        BudgetErrorOf(reader, ClaimingSize(EncodeJpeg(cmyk), 16384, 16384), sink);
    EXPECT_EQ(huge.Reason(), ErrorReason::MemoryBudgetOver);
    EXPECT_GE(huge.Needed(), std::uint64_t{2} << 30);
    EXPECT_EQ(huge.Allowed(), DecodeBudget::kDefaultMemoryBytes);
    EXPECT_TRUE(sink.rowsSeen.empty());

    // 1024 × 1024 in 4:2:0 holds 24576 blocks, 3 MiB once progressive; the same picture in
    // one baseline scan needs a few rows of them.
    JpegRecipe baseline{1024, 1024, 3, GradientRgb(1024, 1024), 90};
    baseline.lumaH = baseline.lumaV = 2;
    JpegRecipe progressive = baseline;
    progressive.progressive = true;
    reader.SetBudget({2 << 20, DecodeBudget::kDefaultScanBlocks});
    EXPECT_EQ(DecodeRgba(reader, EncodeJpeg(baseline)).height, 1024u);
    const BudgetError e = BudgetErrorOf(reader, EncodeJpeg(progressive), sink);
    EXPECT_EQ(e.Reason(), ErrorReason::MemoryBudgetOver);
    EXPECT_GT(e.Needed(), 3u << 20);
    EXPECT_EQ(e.Allowed(), 2u << 20);
}

// A baseline picture streams: libjpeg holds a few rows of blocks, not the picture, so a header
// claiming 16384 × 16384 passes the memory budget, and the converter's few rows come without
// decoding the rest.
TEST(JpegBudget, BaselinePictureOfTheLargestSizeStreams) {
    for (int components : {3, 4}) {
        const Bytes jpeg = ClaimingSize(
            EncodeJpeg({64, 64, components, GradientRgb(64, 64, components), 90}), 16384, 16384);
        JpegReader reader;
        ProbeSink sink = SinkWanting({0, 40, 8000});
        DecodeInto(reader, jpeg, sink);
        EXPECT_EQ(sink.image.width, 16384u);
        EXPECT_EQ(sink.rowsSeen, (std::vector<std::uint32_t>{0, 40, 8000}));
    }
}

// Every scan makes libjpeg pass over the blocks of its components again, and libjpeg accepts
// any number of scans: a small file with hundreds of refinement scans can keep it busy for
// minutes. The work is counted in blocks per scan, so the same scans over a small picture are
// cheap and pass, and an ordinary progressive picture passes where the hostile one is refused.
TEST(JpegBudget, ScanWorkIsLimited) {
    JpegRecipe ordinary{64, 64, 3, GradientRgb(64, 64), 90};
    ordinary.progressive = true;  // 10 scans, 896 blocks
    JpegRecipe refined = ordinary;
    refined.refinements = 3;  // 568 scans, 36480 blocks
    const Bytes hostile = EncodeJpeg(refined);
    JpegReader reader;
    EXPECT_EQ(DecodeRgba(reader, hostile).height, 64u) << "cheap enough for the default budget";

    reader.SetBudget({DecodeBudget::kDefaultMemoryBytes, 10000});
    EXPECT_EQ(DecodeRgba(reader, EncodeJpeg(ordinary)).height, 64u);
    ProbeSink every;
    ProbeSink few = SinkWanting({5, 50});
    for (RowSink* sink : {static_cast<RowSink*>(&every), static_cast<RowSink*>(&few)}) {
        const BudgetError e = BudgetErrorOf(reader, hostile, *sink);
        EXPECT_EQ(e.Reason(), ErrorReason::ScanBudgetOver);
        EXPECT_GT(e.Needed(), 10000u);
        EXPECT_LE(e.Needed(), 10000u + 64u);  // refused at the first scan over the limit
        EXPECT_EQ(e.Allowed(), 10000u);
    }
    EXPECT_TRUE(every.rowsSeen.empty() && few.rowsSeen.empty())
        << "progressive scans all come before the first row";
}

// Noise compresses badly, so even a small picture outgrows the reader's 64 KiB input block.
Bytes NoiseRgb(std::uint32_t width, std::uint32_t height) {
    Bytes out(static_cast<std::size_t>(width) * height * 3);
    std::uint32_t state = 12345;
    for (std::uint8_t& v : out) {
        state = state * 1664525u + 1013904223u;
        v = static_cast<std::uint8_t>(state >> 24);
    }
    return out;
}

// `count` application segments of the largest size, which libjpeg skips unread, put right after
// the start marker.
Bytes WithLargeSegments(const Bytes& jpeg, int count) {
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    for (int i = 0; i < count; ++i) {
        out.insert(out.end(), {0xFF, 0xE9, 0xFF, 0xFF});
        out.insert(out.end(), 0xFFFF - 2, static_cast<std::uint8_t>(0x41 + i));
    }
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

// The input is read in blocks: a scan and skipped segments that span several blocks, and a
// segment whose end falls inside a block, decode to the same pixels as the bare picture.
TEST(JpegReader, InputLargerThanOneReadBlockDecodesWhole) {
    const Bytes bare = EncodeJpeg({256, 256, 3, NoiseRgb(256, 256), 100});
    ASSERT_GT(bare.size(), 3u * 64 * 1024) << "the scan alone must span several blocks";
    JpegReader reader;
    const Rgba expected = DecodeRgba(reader, bare);
    for (int segments : {1, 3}) {
        SCOPED_TRACE(segments);
        const Rgba got = DecodeRgba(reader, WithLargeSegments(bare, segments));
        EXPECT_EQ(got.width, expected.width);
        EXPECT_EQ(got.height, expected.height);
        EXPECT_TRUE(got.pixels == expected.pixels);
    }
}

// libjpeg treats data that ends inside the scan as a warning and fills the rest; like the
// original platform, the reader accepts such a picture and says nothing.
TEST(JpegReader, PictureCutInsideItsDataDecodesSilently) {
    Bytes jpeg = EncodeJpeg({32, 64, 3, GradientRgb(32, 64), 90});
    jpeg.resize(jpeg.size() * 2 / 3);
    JpegReader reader;
    ProbeSink sink;
    testing::internal::CaptureStderr();
    DecodeInto(reader, jpeg, sink);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(sink.rowsSeen.size(), 64u);
}

}  // namespace
}  // namespace tessaro::test
