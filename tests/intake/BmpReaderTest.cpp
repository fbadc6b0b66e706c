/*
 * Checks that BmpReader turns every supported BMP layout into the right pixels and refuses damaged
 * files. Pictures are described as a DibPicture, turned into file bytes by test::BmpFile and read
 * into a ProbeSink, whose collected rows are compared as 0xRRGGBBAA values, top row first. The
 * descriptions hold their rows in file order, bottom row first unless the height is negative, so
 * the two lists run in opposite directions. Setting the sink's wants function before a read limits
 * the rows delivered, which the tests on row choice and memory budget rely on. Pictures stored on
 * disk give a check that does not depend on the builders.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/Error.h"
#include "base/Format.h"
#include "intake/BudgetError.h"
#include "intake/readers/BmpReader.h"
#include "support/Fixtures.h"
#include "support/PictureBytes.h"
#include "support/ReaderHarness.h"

namespace tessaro {
namespace {

using test::Bytes;
using test::DibPicture;
using test::PaddedRows;
using test::ProbeSink;

// Uses a fresh reader for each call, so nothing carries over between pictures. The sink belongs to
// the caller, who can still look at its size and row counts afterwards; an exception from the read
// passes straight through, which the RLE damage test relies on.
std::vector<std::uint32_t> Decode(const Bytes& file, ProbeSink& sink) {
    BmpReader reader;
    test::ReadBytes(reader, file, sink);
    return test::AllPixels(sink);
}

// The expected size is kept apart from the picture's own because a top-down picture stores a
// negative height: -2 in the file must reach the sink as 2.
struct DepthCase {
    std::string name;
    DibPicture dib;
    std::uint32_t width, height;
    std::vector<std::uint32_t> expected;  // 0xRRGGBBAA, top row first
};

// Builds one small picture per layout. Colours in palettes are written 0xRRGGBB, while pixel bytes
// stand as in the file: blue, green, red, and low byte first for 16-bit values and masks.
std::vector<DepthCase> DepthCases() {
    std::vector<DepthCase> cases;
    {
        DibPicture s = DibPicture::Of(3, 2, 1).Palette({0x112233, 0xA0B0C0});
        s.pixels = PaddedRows({{0x60}, {0xA0}});  // bottom row 0,1,1; top row 1,0,1
        cases.push_back({"1 bit palette",
                         s,
                         3,
                         2,
                         {0xA0B0C0FF, 0x112233FF, 0xA0B0C0FF,  //
                          0x112233FF, 0xA0B0C0FF, 0xA0B0C0FF}});
    }
    {
        // Index 5 lies past the three stored colours: black.
        DibPicture s = DibPicture::Of(3, 2, 4).Palette({0x102030, 0x405060, 0x708090});
        // The high nibble is the left pixel: 0x05 0x20 gives indices 0, 5, 2 for the bottom row,
        // and 0x21 0x00 gives 2, 1, 0 for the top one. The last nibble of each row is unused.
        s.pixels = PaddedRows({{0x05, 0x20}, {0x21, 0x00}});
        cases.push_back({"4 bit palette, index past the table",
                         s,
                         3,
                         2,
                         {0x708090FF, 0x405060FF, 0x102030FF,  //
                          0x102030FF, 0x000000FF, 0x708090FF}});
    }
    {
        DibPicture s = DibPicture::Of(2, 2, 8).Palette({0xFF0000, 0x00FF00, 0x0000FF});
        // The bottom row is two pixels of index 1, green; the top row is index 2, blue, then index
        // 0, red. Mixing up the row order would swap the pairs.
        s.pixels = PaddedRows({{1, 1}, {2, 0}});
        cases.push_back(
            {"8 bit palette", s, 2, 2, {0x0000FFFF, 0xFF0000FF, 0x00FF00FF, 0x00FF00FF}});
    }
    {
        DibPicture s = DibPicture::Of(2, 1, 16);
        // 0x0210 has green 16 and blue 16 of 31. Widening must spread the range to 255, so 16
        // becomes 132 (0x84) and 31 becomes 255; a plain shift by three would give 128 and 248.
        s.pixels = PaddedRows({{0x00, 0x7C, 0x10, 0x02}});  // 0x7C00, 0x0210 in 5-5-5
        cases.push_back({"16 bit 5-5-5 widened to 8 bits", s, 2, 1, {0xFF0000FF, 0x008484FF}});
    }
    {
        DibPicture s = DibPicture::Of(2, 1, 16).Compression(3).Masks({0xF800, 0x07E0, 0x001F});
        // Green has six bits here: 0x8410 is red 16 of 31, green 32 of 63 and blue 16 of 31,
        // giving 0x84, 0x82, 0x84. Treating green as five bits would change the result.
        s.pixels = PaddedRows({{0xE0, 0x07, 0x10, 0x84}});  // 0x07E0, 0x8410 in 5-6-5
        cases.push_back({"16 bit 5-6-5 bitfields", s, 2, 1, {0x00FF00FF, 0x848284FF}});
    }
    {
        // Same masks, pixels and result as the case before; only the place of the masks differs,
        // since a 52-byte header contains them instead of being followed by them.
        DibPicture s =
            DibPicture::Of(2, 1, 16).Compression(3).Header(52).Masks({0xF800, 0x07E0, 0x001F});
        s.pixels = PaddedRows({{0xE0, 0x07, 0x10, 0x84}});
        cases.push_back(
            {"16 bit masks inside a 52-byte header", s, 2, 1, {0x00FF00FF, 0x848284FF}});
    }
    {
        DibPicture s = DibPicture::Of(2, 2, 24);
        // Six bytes per row leave two of padding up to the next multiple of four. The bottom row
        // is blue and 0x123456, the top row red and green.
        s.pixels = PaddedRows({{0xFF, 0, 0, 0x56, 0x34, 0x12}, {0, 0, 0xFF, 0, 0xFF, 0}});
        cases.push_back(
            {"24 bit bottom-up", s, 2, 2, {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0x123456FF}});
        DibPicture down = s;
        // A negative height means the first stored row is the top one. The rows are swapped as
        // well, so the expected pixels stay the same as for the bottom-up picture.
        down.height = -2;
        down.pixels = PaddedRows({{0, 0, 0xFF, 0, 0xFF, 0}, {0xFF, 0, 0, 0x56, 0x34, 0x12}});
        cases.push_back(
            {"24 bit top-down", down, 2, 2, {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0x123456FF}});
    }
    {
        DibPicture s = DibPicture::Of(2, 1, 32);
        s.pixels = {0x30, 0x20, 0x10, 0x00, 0x60, 0x50, 0x40, 0x00};
        cases.push_back(
            {"32 bit with an all-zero alpha channel is opaque", s, 2, 1, {0x102030FF, 0x405060FF}});
        // One non-zero alpha byte makes the whole channel count: the first pixel gets alpha 0x80,
        // and the second, still 0, is now transparent instead of opaque.
        s.pixels[3] = 0x80;
        cases.push_back({"32 bit with alpha", s, 2, 1, {0x10203080, 0x40506000}});
    }
    {
        // 10-10-10-2 with the masks after a 40-byte header: 0x7FF80000 is R 1023, G 512,
        // B 0, A 1 of 3.
        DibPicture s = DibPicture::Of(1, 1, 32).Compression(6).Masks(
            {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000});
        // The bytes form 0x7FF80000, low byte first. Scaled to 8 bits, 1023 of 1023 is 0xFF, 512
        // of 1023 is 0x80, and alpha 1 of 3 is 0x55.
        s.pixels = {0x00, 0x00, 0xF8, 0x7F};
        cases.push_back(
            {"32 bit alpha bitfields, 10-bit and 2-bit channels", s, 1, 1, {0xFF800055}});
    }
    {
        DibPicture s = DibPicture::Of(1, 1, 32).Compression(3).Header(108).Masks(
            {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF});
        // Read as 0x30201080, the masks pick red 0x10, green 0x20, blue 0x30 and alpha 0x80. This
        // order differs from the usual blue, green, red, alpha, so a reader that skipped the masks
        // would fail.
        s.pixels = {0x80, 0x10, 0x20, 0x30};
        cases.push_back({"32 bit bitfields with alpha inside a V4 header", s, 1, 1, {0x10203080}});
    }
    {
        // BI_RGB ignores the masks a V5 header carries, even nonsensical ones.
        DibPicture s = DibPicture::Of(1, 1, 32).Header(124).Masks({0x0F0F0F0F, 0x0F0F0F0F, 0, 0});
        // In the fixed byte order this is 0x102030 with alpha 0, which comes out opaque because no
        // pixel has any alpha.
        s.pixels = {0x30, 0x20, 0x10, 0x00};
        cases.push_back({"32 bit V5 header without bitfields", s, 1, 1, {0x102030FF}});
    }
    {
        DibPicture s = DibPicture::Of(2, 1, 1).Header(12).Palette({0x0000FF, 0xFFFF00});
        // 0x40 is binary 01 followed by unused bits, so the pixels are indices 0 and 1. Stepping
        // through the palette by four bytes instead of three would spoil the second colour.
        s.pixels = PaddedRows({{0x40}});
        cases.push_back({"core header, three-byte palette", s, 2, 1, {0x0000FFFF, 0xFFFF00FF}});
    }
    {
        DibPicture s = DibPicture::Of(1, 2, 24).Header(12);
        s.pixels = PaddedRows({{0x03, 0x02, 0x01}, {0x06, 0x05, 0x04}});
        cases.push_back({"core header, 24 bit", s, 1, 2, {0x040506FF, 0x010203FF}});
    }
    return cases;
}

// The size is checked apart from the pixels because the flat pixel list alone could not tell a 3 x
// 2 picture from a 2 x 3 one.
TEST(BmpReader, DecodesEveryDepthAndLayout) {
    for (const DepthCase& c : DepthCases()) {
        SCOPED_TRACE(c.name);
        ProbeSink sink;
        const auto pixels = Decode(test::BmpFile(c.dib), sink);
        EXPECT_EQ(sink.size.width, c.width);
        EXPECT_EQ(sink.size.height, c.height);
        EXPECT_EQ(pixels, c.expected);
    }
}

// The four colours of RlePicture's palette as the sink returns them, opaque. Entry 0 is a dark
// blue and not black, so pixels the stream never paints must show the palette's colour 0 and not
// merely zeroed memory.
constexpr std::uint32_t kP0 = 0x000080FF, kP1 = 0xFF0000FF, kP2 = 0x00FF00FF, kP3 = 0x0000FFFF;

// Builds a picture from a raw command stream: compression 1 (RLE8) for 8 bits, otherwise 2 (RLE4).
// The stream is stored as given, without an end marker or padding being added, so tests can pass
// broken ones.
DibPicture RlePicture(std::int32_t width, std::int32_t height, std::uint16_t bits, Bytes data) {
    DibPicture s = DibPicture::Of(width, height, bits)
                       .Compression(bits == 8 ? 1u : 2u)
                       .Palette({0x000080, 0xFF0000, 0x00FF00, 0x0000FF});
    // Must come before the move below, which leaves data without its bytes.
    s.imageSize = static_cast<std::uint32_t>(data.size());
    s.pixels = std::move(data);
    return s;
}

// The stream starts at the bottom left and works upwards, so its last literal lands in the first
// row of the expected list. Pixels jumped over by the delta or the ends of line keep colour 0.
TEST(BmpReader, Rle8RunsLiteralsDeltasAndEarlyEnd) {
    const Bytes data = {
        0x02, 0x01,                          // bottom row: two pixels of colour 1
        0x00, 0x02, 0x02, 0x01,              // delta right 2, up 1: to (4, 1)
        0x01, 0x02,                          // one pixel of colour 2
        0x00, 0x00,                          // end of line: to (0, 2)
        0x00, 0x03, 0x03, 0x01, 0x03, 0x00,  // three literal pixels, padded to a word
        0x00, 0x01,                          // end of bitmap; the rest stays colour 0
    };
    ProbeSink sink;
    EXPECT_EQ(Decode(test::BmpFile(RlePicture(5, 3, 8, data)), sink),
              (std::vector<std::uint32_t>{kP3, kP1, kP3, kP0, kP0,  //
                                          kP0, kP0, kP0, kP0, kP2,  //
                                          kP1, kP1, kP0, kP0, kP0}));
}

// Padding goes by bytes, not pixels: five nibbles take three bytes, an odd number, so one more
// follows. If it were not skipped, the next command would be read as 0x00 0x00, an end of line,
// and a lone 0x01 would remain.
TEST(BmpReader, Rle4AlternatesNibblesAndPadsOddLiterals) {
    const Bytes data = {
        0x05, 0x12,                          // 1 2 1 2 1
        0x00, 0x00,                          // end of line
        0x00, 0x05, 0x31, 0x23, 0x10, 0x00,  // literal 3 1 2 3 1: three bytes and a pad
        0x00, 0x01,
    };
    ProbeSink sink;
    EXPECT_EQ(Decode(test::BmpFile(RlePicture(5, 2, 4, data)), sink),
              (std::vector<std::uint32_t>{kP3, kP1, kP2, kP3, kP1,  //
                                          kP1, kP2, kP1, kP2, kP1}));
}

// The stream stops cleanly between two commands, which is accepted. Stopping inside a command is
// damage, as the next test shows.
TEST(BmpReader, RleDataEndingWithoutEndMarkerKeepsWhatWasPainted) {
    ProbeSink sink;
    EXPECT_EQ(Decode(test::BmpFile(RlePicture(2, 1, 8, {0x01, 0x03})), sink),
              (std::vector<std::uint32_t>{kP3, kP0}));
}

TEST(BmpReader, RleThatWouldLeaveThePictureIsDamaged) {
    // The picture is 4 wide and 3 high. A run of 5, or 3 and then 2, passes column 4. Three ends
    // of line leave the position just above the top row, which is still allowed, as a stream may
    // close its last row; painting there or a fourth end of line is not.
    const struct {
        const char* name;
        Bytes data;
    } cases[] = {
        {"run past the end of the row", {0x05, 0x01}},
        {"run after another run fills the row", {0x03, 0x01, 0x02, 0x01}},
        {"literal past the end of the row", {0x00, 0x05, 1, 1, 1, 1, 1, 0}},
        {"delta past the right edge", {0x00, 0x02, 0x05, 0x00, 0x00, 0x01}},
        {"delta above the top row", {0x00, 0x02, 0x00, 0x04}},
        {"painting above the top row", {0, 0, 0, 0, 0, 0, 0x01, 0x01}},
        {"end of line above the top row", {0, 0, 0, 0, 0, 0, 0, 0}},
        {"literal cut short", {0x00, 0x05, 0x01, 0x02}},
        {"literal missing its pad byte", {0x00, 0x03, 0x01, 0x02, 0x03}},
        {"delta cut short", {0x00, 0x02, 0x01}},
        {"half a command", {0x01}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeSink sink;
        try {
            Decode(test::BmpFile(RlePicture(4, 3, 8, c.data)), sink);
            ADD_FAILURE() << "accepted";
        } catch (const DecodeError& e) {
            // Each fault gives the same text, so the message says nothing about which check
            // refused the file.
            EXPECT_STREQ(e.what(), "Bitmap ist ungültig");
        }
    }
}

// A small RLE picture in a huge file, padded or declaring an image size of that much: only what a
// stream for its size can use is read (it used to read the whole file before refusing it), and
// the picture comes out as from a file of its own size.
TEST(BmpReader, RleInAHugeFileReadsOnlyWhatThePictureCanUse) {
    // 256 MiB, small enough that the declared image size below still fits its 32-bit field.
    constexpr std::uint64_t kPadded = std::uint64_t{256} << 20;
    const Bytes plain =
        test::BmpFile(RlePicture(16, 16, 8, {0x10, 0x01, 0x00, 0x00, 0x05, 0x02, 0x00, 0x01}));
    ProbeSink reference;
    BmpReader reader;
    test::ReadBytes(reader, plain, reference);
    for (const bool declared : {false, true}) {
        SCOPED_TRACE(declared ? "declared image size" : "image size 0");
        Bytes file = plain;
        // The pixel offset stands at byte 10, low byte first. The top byte is cast before shifting
        // because a value of 0x80 or more would not fit a signed int.
        const std::uint32_t pixelOffset =
            file[10] | file[11] << 8 | file[12] << 16 | static_cast<std::uint32_t>(file[13]) << 24;
        // Byte 34 holds the image size. Declared, the data reaches exactly to the end of the
        // padded file, so the size is truthful and cannot be refused as running past the end.
        test::PutU32(file, 34, declared ? static_cast<std::uint32_t>(kPadded - pixelOffset) : 0);
        ProbeSink sink;
        EXPECT_LT(test::ReadPadded(reader, file, kPadded, sink), 64u * 1024);
        EXPECT_EQ(test::AllPixels(sink), test::AllPixels(reference));
    }
}

// Indices go straight into the rows the sink wants; the rest share a scratch row. A budget far
// below the picture's indices is enough for the converter's few rows.
TEST(BmpReader, RleHoldsOnlyTheWantedRows) {
    const std::uint32_t w = 512;
    Bytes data;
    for (std::uint32_t y = 0; y < 512; ++y) {
        // A run length is one byte, so a row of 512 needs three runs: 255 + 255 + 2. With the end
        // of line that makes 8 bytes per row, about 4 KiB for the whole stream, so the compressed
        // data is no strain on the budget.
        data.insert(data.end(), {0xFF, static_cast<std::uint8_t>(y % 4), 0xFF, 0x01, 0x02, 0x02});
        data.insert(data.end(), {0x00, 0x00});
    }
    data.insert(data.end(), {0x00, 0x01});
    const Bytes file = test::BmpFile(RlePicture(w, 512, 8, data));
    ProbeSink all;
    BmpReader reader;
    // Read before the budget is set, so this gives the full picture to compare the chosen rows
    // with.
    test::ReadBytes(reader, file, all);
    DecodeBudget budget;
    budget.memoryBytes = 64 * 1024;  // the indices alone take 256 KiB
    reader.SetBudget(budget);
    ProbeSink some;
    // Picks six of the 512 rows. Their indices take 6 · 512 = 3072 bytes, far below 64 KiB.
    some.wants = [](std::uint32_t y) { return y % 100 == 7; };
    test::ReadBytes(reader, file, some);
    EXPECT_EQ(some.rowsSeen, (std::vector<std::uint32_t>{7, 107, 207, 307, 407, 507}));
    for (std::uint32_t y : some.rowsSeen)
        EXPECT_EQ(some.RowBytes(y), all.RowBytes(y)) << "row " << y;
    ProbeSink every;
    try {
        test::ReadBytes(reader, file, every);
        ADD_FAILURE() << "every row of 512 × 512 fits 64 KiB";
    } catch (const BudgetError& e) {
        EXPECT_EQ(e.Reason(), ErrorReason::MemoryBudgetOver);
        // The need reported must cover the whole picture at more than four bytes per pixel, over 1
        // MiB, and not just the amount at which the budget ran out.
        EXPECT_GT(e.Needed(), 512u * 512 * 4);
        EXPECT_EQ(e.Allowed(), budget.memoryBytes);
    }
}

TEST(BmpReader, DeliversOnlyWantedRowsInOrder) {
    // Bottom-up, one column, row y (from the top) has red = y.
    DibPicture s = DibPicture::Of(1, 4, 24);
    // File order is bottom row first, so the red values run 3, 2, 1, 0. The sink must still get
    // row 1 before row 3, numbered from the top.
    s.pixels = PaddedRows({{0, 0, 3}, {0, 0, 2}, {0, 0, 1}, {0, 0, 0}});
    ProbeSink sink;
    sink.wants = [](std::uint32_t y) { return y % 2 == 1; };
    BmpReader reader;
    test::ReadBytes(reader, test::BmpFile(s), sink);
    EXPECT_EQ(sink.rowsSeen, (std::vector<std::uint32_t>{1, 3}));
    EXPECT_EQ(test::RgbaAt(sink, 0, 1), 0x010000FFu);
    EXPECT_EQ(test::RgbaAt(sink, 0, 3), 0x030000FFu);
}

TEST(BmpReader, AlphaInAnUnwantedRowStillCounts) {
    // Only the bottom row has non-zero alpha; the top row, alpha 0, is the only one wanted and
    // must come out transparent.
    DibPicture s = DibPicture::Of(1, 2, 32);
    // The bottom row is red with alpha 0x40, the top row blue with alpha 0. If alpha were searched
    // for in the wanted rows only, the top pixel would count as opaque and come out as 0x0000FFFF.
    s.pixels = {0x00, 0x00, 0xFF, 0x40, 0xFF, 0x00, 0x00, 0x00};
    ProbeSink sink;
    sink.wants = [](std::uint32_t y) { return y == 0; };
    BmpReader reader;
    test::ReadBytes(reader, test::BmpFile(s), sink);
    EXPECT_EQ(test::RgbaAt(sink, 0, 0), 0x0000FF00u);
}

TEST(BmpReader, LastRowMayLackItsPadding) {
    DibPicture s = DibPicture::Of(1, 2, 24);
    // Two padded rows would take 8 bytes; here there are 7. All the colour bytes are present, so
    // nothing is lost by accepting the file.
    s.pixels = {0x01, 0x02, 0x03, 0x00, 0x04, 0x05, 0x06};  // second row unpadded
    ProbeSink sink;
    EXPECT_EQ(Decode(test::BmpFile(s), sink), (std::vector<std::uint32_t>{0x060504FF, 0x030201FF}));
}

TEST(BmpReader, ZeroSizedPictureIsEmpty) {
    // A picture 0 wide still has its rows, each without pixels; RLE data is never looked at.
    const struct {
        std::int32_t width, height;
        std::uint32_t compression;
    } cases[] = {{5, 0, 0}, {0, 3, 0}, {0, 65535, 0}, {0, 2, 1}};
    // 65535 rows is the most accepted here; the damage test below refuses 65536. The last case
    // claims RLE but holds no stream, which passes only because a picture without pixels needs
    // none.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        DibPicture s = DibPicture::Of(c.width, c.height, 8).Compression(c.compression).Palette({0});
        ProbeSink sink;
        Decode(test::BmpFile(s), sink);
        EXPECT_EQ(sink.beginCalls, 1);
        EXPECT_EQ(sink.size.width, std::uint32_t(c.width));
        EXPECT_EQ(sink.size.height, std::uint32_t(c.height));
        // Width 0 still delivers one empty row per line, while height 0 delivers no rows, although
        // the sink is begun once in both cases.
        EXPECT_EQ(sink.rowsSeen.size(), std::size_t(c.height));
    }
}

// Files written by another encoder (Pillow 9.4), so that a misreading shared by the reader and
// this file's builders cannot hide. Their 5 x 3 pixels follow these formulas.
std::uint32_t PillowRgb(std::uint32_t x, std::uint32_t y) {
    return ((x * 60 + 10) << 24) | ((y * 70 + 20) << 16) | (((x + y) * 30 + 5) << 8);
}

TEST(BmpReader, ReadsFilesOfAnotherEncoder) {
    const struct {
        const char* file;
        std::function<std::uint32_t(std::uint32_t, std::uint32_t)> pixel;
    } cases[] = {
        {"pillow_rgb24.bmp", [](auto x, auto y) { return PillowRgb(x, y) | 0xFF; }},
        {"pillow_rgba32.bmp",
         [](auto x, auto y) { return PillowRgb(x, y) | (255 - x * 50 - y * 20); }},
        {"pillow_p8.bmp",
         [](auto x, auto y) {
             // For 5 x 3 pixels the index runs from 0 to 14, so every pixel has its own palette
             // entry and any slip in position shows. Index 14 gives 224, 31, 98.
             const std::uint32_t i = (x + y * 5) % 16;
             return (i * 16 << 24) | ((255 - i * 16) << 16) | (i * 7 << 8) | 0xFF;
         }},
        {"pillow_1bit.bmp", [](auto x, auto y) { return (x + y) % 2 ? 0xFFFFFFFFu : 0x000000FFu; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        BmpReader reader;
        ProbeSink sink;
        test::ReadDataFile(reader, c.file, sink);
        // Asserted, not just expected, because the loops below address pixels that a smaller
        // picture would not have.
        ASSERT_EQ(sink.size.width, 5u);
        ASSERT_EQ(sink.size.height, 3u);
        for (std::uint32_t y = 0; y < 3; ++y)
            for (std::uint32_t x = 0; x < 5; ++x)
                EXPECT_EQ(test::RgbaAt(sink, x, y), c.pixel(x, y)) << x << "," << y;
    }
}

// The sound 2 x 2 picture that most damage cases start from. With a 40-byte header and two rows of
// 8 bytes, the file is 14 + 40 + 16 = 70 bytes long.
DibPicture Valid24() {
    DibPicture s = DibPicture::Of(2, 2, 24);
    s.pixels = PaddedRows({{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
    return s;
}

TEST(BmpReader, DamagedFilesAreInvalidBitmaps) {
    using Patch = std::function<Bytes()>;
    // Changes the description before the file is built, so the bytes follow from the changed
    // fields. The function is captured by value because the returned maker runs after this call
    // has ended.
    auto file = [](std::function<void(DibPicture&)> change) {
        return [change] {
            DibPicture s = Valid24();
            change(s);
            return test::BmpFile(s);
        };
    };
    // Overwrites four bytes of a finished file, for values that must contradict the rest: byte 10
    // is the pixel offset, 14 the header size. A header size of 124 would end at byte 138 of 70.
    auto patched = [](std::size_t at, std::uint32_t value) {
        return [at, value] {
            Bytes b = test::BmpFile(Valid24());
            test::PutU32(b, at, value);
            return b;
        };
    };
    const struct {
        const char* name;
        Patch make;
    } cases[] = {
        {"empty file", [] { return Bytes{}; }},
        {"only the signature",
         [] {
             return Bytes{'B', 'M'};
         }},
        {"wrong signature",
         [] {
             Bytes b = test::BmpFile(Valid24());
             b[1] = 'A';
             return b;
         }},
        {"header cut inside the DIB header",
         [] {
             Bytes b = test::BmpFile(Valid24());
             b.resize(30);
             return b;
         }},
        {"unknown header size", patched(14, 64)},
        {"V5 header size past the end of the file", patched(14, 124)},
        {"2 bits per pixel", file([](DibPicture& s) { s.bitCount = 2; })},
        {"RLE8 on 24 bits", file([](DibPicture& s) { s.compression = 1; })},
        {"RLE4 on 8 bits", file([](DibPicture& s) {
             s.bitCount = 8;
             s.compression = 2;
             s.palette = {0};
         })},
        {"top-down RLE", file([](DibPicture& s) {
             s.bitCount = 8;
             s.compression = 1;
             s.height = -2;
             s.palette = {0};
             // A complete stream holding just the end marker, so the negative height is what is
             // wrong and not the data.
             s.pixels = {0, 1};
         })},
        {"embedded JPEG", file([](DibPicture& s) { s.compression = 4; })},
        {"bitfields on 24 bits", file([](DibPicture& s) {
             s.compression = 3;
             s.masks = {0xFF0000, 0xFF00, 0xFF};
         })},
        {"mask with a gap", file([](DibPicture& s) {
             s.bitCount = 16;
             s.compression = 3;
             // The red mask 0xF00F has two separate groups of bits, so no single shift and width
             // can describe the channel.
             s.masks = {0xF00F, 0x0F00, 0x00F0};
         })},
        {"overlapping masks", file([](DibPicture& s) {
             s.bitCount = 16;
             s.compression = 3;
             // Red and green both claim bit 11: 0xF800 & 0x0FE0 is 0x0800.
             s.masks = {0xF800, 0x0FE0, 0x001F};
         })},
        {"mask wider than the pixel", file([](DibPicture& s) {
             s.bitCount = 16;
             s.compression = 3;
             s.masks = {0x1F0000, 0x07E0, 0x001F};
         })},
        {"bitfields without room for the masks", file([](DibPicture& s) {
             s.bitCount = 16;
             s.compression = 3;
             // Without pixels the file ends right after the header, where the three masks should
             // stand. Left in place, the pixel bytes could be taken for masks.
             s.pixels.clear();
         })},
        {"negative width", file([](DibPicture& s) { s.width = -2; })},
        {"most negative height",
         file([](DibPicture& s) { s.height = std::numeric_limits<std::int32_t>::min(); })},
        // 65536 · 65536 is 0 in 32 bits; the sinks fail the test if the size reaches them.
        {"more pixels than any picture may have", file([](DibPicture& s) {
             s.width = 65536;
             s.height = 65536;
         })},
        {"65536 empty rows", file([](DibPicture& s) {
             s.width = 0;
             s.height = 65536;
             s.pixels.clear();
         })},
        {"width past the limit in a picture 0 rows high", file([](DibPicture& s) {
             // Width times height is 0 here, so a limit on the number of pixels alone would let it
             // through; the width needs a limit of its own.
             s.width = 0x7FFFFFFF;
             s.height = 0;
             s.pixels.clear();
         })},
        {"palette count past 256", file([](DibPicture& s) {
             s.bitCount = 8;
             s.palette = {0, 0};
             s.colorsUsed = 0xFFFFFFFF;
         })},
        {"palette past the end of the file", file([](DibPicture& s) {
             s.bitCount = 8;
             s.palette = {0, 0};
             // 256 is a legal count, but it calls for 1024 bytes of palette, and only two entries
             // and four pixel bytes follow the header.
             s.colorsUsed = 256;
             s.pixels = {0, 0, 0, 0};
         })},
        {"pixel offset inside the header", patched(10, 20)},
        {"pixel offset past the end of the file", patched(10, 1000)},
        {"pixel rows cut short",
         [] {
             Bytes b = test::BmpFile(Valid24());
             // Each row has 6 colour bytes and 2 of padding, so losing three bytes takes the last
             // row's padding and one colour byte. Losing the padding alone is accepted.
             b.resize(b.size() - 3);
             return b;
         }},
        {"RLE image size past the end of the file",
         [] {
             Bytes b = test::BmpFile(RlePicture(4, 3, 8, {0x00, 0x01}));
             // The stream itself is valid and two bytes long; only the declared size of 100
             // reaches past the end of the file.
             test::PutU32(b, 34, 100);
             return b;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BmpReader reader;
        EXPECT_EQ(test::DecodeErrorText(reader, c.make()), "Bitmap ist ungültig");
    }
}

}  // namespace
}  // namespace tessaro
