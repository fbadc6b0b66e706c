/*
 * Builds icon files in memory, byte by byte, and checks what IcoReader delivers to a ProbeSink:
 * pixels, size and the rows seen. The helpers stack up: a DibPicture with colour and mask rows
 * becomes an icon bitmap, and test::IcoFile wraps such bitmaps or PNG files in a directory. Later
 * tests patch these finished bytes at fixed offsets, so they depend on the layout of the
 * directory, the bitmap header and the PNG header. Pixels are compared as 0xRRGGBBAA with the top
 * row first, although bitmaps store blue first and the bottom row first.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/Error.h"
#include "base/Format.h"
#include "intake/readers/IcoReader.h"
#include "support/Fixtures.h"
#include "support/PictureBytes.h"
#include "support/ReaderHarness.h"

namespace tessaro {
namespace {

using test::Bytes;
using test::DibPicture;
using test::PaddedRows;
using test::ProbeSink;

// The sink belongs to the caller, so that its size and rows can still be checked after the pixels
// are returned.
std::vector<std::uint32_t> Decode(const Bytes& file, ProbeSink& sink) {
    IcoReader reader;
    test::ReadBytes(reader, file, sink);
    return test::AllPixels(sink);
}

// An icon's bitmap: the header counts the colour rows and the mask rows together.
Bytes IconBitmap(DibPicture dib, const Bytes& colors, const Bytes& mask) {
    // A 2 × 2 picture gets the header height 4. The height is doubled even when the mask is empty,
    // as in the cases that leave the mask out.
    dib.height *= 2;
    dib.pixels = test::Concat({colors, mask});
    return test::DibBytes(dib);
}

// A width × height bitmap of one colour (0x00RRGGBB) at the given depth, fully opaque.
Bytes SolidBitmap(std::int32_t width, std::int32_t height, std::uint16_t bits,
                  std::uint32_t color) {
    // Above 8 bits the depth must be 24 or 32, since three colour bytes are written for each
    // pixel.
    DibPicture dib = DibPicture::Of(width, height, bits);
    // Rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 is 3, so the
    // stride is 12 with 3 bytes of padding.
    const std::size_t stride = (std::size_t(width) * bits + 31) / 32 * 4;
    Bytes colors(stride * std::size_t(height), 0);
    if (bits <= 8) {
        // The pixel rows stay zero, so each pixel is index 0, and the colour table's first entry
        // gives the colour.
        dib.Palette({color});
    } else {
        const std::size_t bytes = bits / 8;
        for (std::int32_t y = 0; y < height; ++y)
            for (std::int32_t x = 0; x < width; ++x) {
                std::uint8_t* p = colors.data() + std::size_t(y) * stride + std::size_t(x) * bytes;
                // Bitmaps store blue, green, red: 0x123456 becomes 56 34 12. At 32 bits the fourth
                // byte stays 0, which makes the alpha unused throughout, and the clear mask then
                // makes the picture opaque.
                p[0] = std::uint8_t(color);
                p[1] = std::uint8_t(color >> 8);
                p[2] = std::uint8_t(color >> 16);
            }
    }
    // The mask has one bit a pixel, padded like the colour rows: a width of 3 takes 4 bytes a row.
    // Zero bits mean opaque.
    const Bytes mask((std::size_t(width) + 31) / 32 * 4 * std::size_t(height), 0);
    return IconBitmap(dib, colors, mask);
}

struct MaskCase {
    std::string name;
    Bytes image;
    std::vector<std::uint32_t> expected;  // 0xRRGGBBAA, top row first
};

std::vector<MaskCase> MaskCases() {
    std::vector<MaskCase> cases;
    // Stored bottom-up: the first mask row is the picture's bottom row.
    const Bytes mask2x2 = PaddedRows({{0x40}, {0x80}});
    // Mask byte 0x40 clears the second pixel of the bottom row, and 0x80 the first pixel of the
    // top row. A masked pixel keeps its colour and loses its alpha: 07 08 09 comes out as
    // 0x07080900.
    cases.push_back({"24 bit with AND mask",
                     IconBitmap(DibPicture::Of(2, 2, 24),
                                PaddedRows({{3, 2, 1, 6, 5, 4}, {9, 8, 7, 12, 11, 10}}), mask2x2),
                     {0x07080900, 0x0A0B0CFF, 0x010203FF, 0x04050600}});
    // The nibbles 0, 1, 1 are red, green, green, and the last nibble is padding. Mask 0x20 has its
    // third bit from the left set, so the third pixel is clear.
    cases.push_back({"4 bit palette with AND mask",
                     IconBitmap(DibPicture::Of(3, 1, 4).Palette({0xFF0000, 0x00FF00}),
                                PaddedRows({{0x01, 0x10}}), PaddedRows({{0x20}})),
                     {0xFF0000FF, 0x00FF00FF, 0x00FF0000}});
    // A 32-bit image that leaves its alpha at zero is masked like any other.
    cases.push_back(
        {"32 bit, alpha all zero, AND mask",
         IconBitmap(DibPicture::Of(2, 1, 32), {1, 2, 3, 0, 4, 5, 6, 0}, PaddedRows({{0x80}})),
         {0x03020100, 0x060504FF}});
    // With alpha in use the mask no longer counts, not even where it says transparent.
    cases.push_back(
        {"32 bit with alpha ignores the mask",
         IconBitmap(DibPicture::Of(2, 1, 32), {1, 2, 3, 0x80, 4, 5, 6, 0xFF}, PaddedRows({{0xC0}})),
         {0x03020180, 0x060504FF}});
    // The red mask names the lowest byte, so the stored bytes 1, 2, 3 are red, green, blue.
    // Without the masks the same bytes would read as 0x030201.
    cases.push_back({"32 bit bitfields in a V4 header",
                     IconBitmap(DibPicture::Of(2, 1, 32).Header(108).Compression(3).Masks(
                                    {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}),
                                {1, 2, 3, 0x80, 4, 5, 6, 0xFF}, PaddedRows({{0x00}})),
                     {0x01020380, 0x040506FF}});
    // Alpha in use makes the mask dispensable at 32 bits. A 24-bit bitmap without one has no
    // source of transparency and is refused in the damaged cases below.
    cases.push_back({"32 bit with alpha and no mask at all",
                     IconBitmap(DibPicture::Of(2, 1, 32), {1, 2, 3, 0x80, 4, 5, 6, 0x00}, {}),
                     {0x03020180, 0x06050400}});
    return cases;
}

TEST(IcoReader, AndMaskOrAlphaGivesTransparency) {
    for (const MaskCase& c : MaskCases()) {
        SCOPED_TRACE(c.name);
        ProbeSink sink;
        EXPECT_EQ(Decode(test::IcoFile({c.image}), sink), c.expected);
    }
}

TEST(IcoReader, ReadsTheLargestThenDeepestImage) {
    const Bytes png2x2 = test::PngFile(2, 2, std::vector<std::uint32_t>(4, 0x445566FF));
    // Each image has a colour of its own, so the pixels tell which one was chosen. In the first
    // case the right image stands third of four, so taking the first or the last would fail.
    const struct {
        const char* name;
        std::vector<Bytes> images;
        std::uint32_t width;
        std::uint32_t color;  // 0xRRGGBBAA of every pixel of the chosen image
    } cases[] = {
        {"deepest of the largest",
         {SolidBitmap(2, 2, 8, 0x111111), SolidBitmap(3, 3, 4, 0x222222),
          SolidBitmap(3, 3, 24, 0x333333), SolidBitmap(3, 3, 8, 0x444444)},
         3,
         0x333333FF},
        {"larger beats deeper",
         {SolidBitmap(4, 4, 1, 0x111111), SolidBitmap(3, 3, 32, 0x222222)},
         4,
         0x111111FF},
        {"first of equals",
         {SolidBitmap(2, 2, 24, 0xAA0000), SolidBitmap(2, 2, 24, 0x00AA00)},
         2,
         0xAA0000FF},
        {"PNG image among bitmaps", {SolidBitmap(1, 1, 32, 0x111111), png2x2}, 2, 0x445566FF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeSink sink;
        const auto pixels = Decode(test::IcoFile(c.images), sink);
        EXPECT_EQ(sink.size.width, c.width);
        // The images here are square, so one number serves for both sides.
        EXPECT_EQ(sink.size.height, c.width);
        EXPECT_EQ(pixels, std::vector<std::uint32_t>(std::size_t{c.width} * c.width, c.color));
    }
}

TEST(IcoReader, PngImageKeepsItsAlpha) {
    // The last pixel has alpha 0 and still expects D0 E0 F0: the colour must survive, neither
    // multiplied by alpha nor cleared.
    const std::vector<std::uint32_t> rgba = {0x10203040, 0x50607080, 0x90A0B0C0, 0xD0E0F000};
    ProbeSink sink;
    EXPECT_EQ(Decode(test::IcoFile({test::PngFile(2, 2, rgba)}), sink), rgba);
}

// Icons written by another encoder (Pillow 9.4): a PNG image, and a 32-bit bitmap without an
// AND mask. Their 4 x 4 pixels follow this formula.
TEST(IcoReader, ReadsIconsOfAnotherEncoder) {
    for (const char* file : {"pillow_png.ico", "pillow_bmp.ico"}) {
        SCOPED_TRACE(file);
        IcoReader reader;
        ProbeSink sink;
        test::ReadDataFile(reader, file, sink);
        ASSERT_EQ(sink.size.width, 4u);
        ASSERT_EQ(sink.size.height, 4u);
        for (std::uint32_t y = 0; y < 4; ++y)
            for (std::uint32_t x = 0; x < 4; ++x) {
                // At x = 2, y = 1 this is red 130, green 90, blue 95 and alpha 135, so 0x825A5F87.
                // The alpha falls to 45 at (3, 3) and never reaches 0, and no channel leaves its
                // byte.
                const std::uint32_t expected = ((x * 60 + 10) << 24) | ((y * 70 + 20) << 16) |
                                               (((x + y) * 30 + 5) << 8) | (255 - x * 50 - y * 20);
                EXPECT_EQ(test::RgbaAt(sink, x, y), expected) << x << "," << y;
            }
    }
}

TEST(IcoReader, DeliversOnlyWantedRows) {
    // Bottom-up rows with red 0..2 from the top, mask clear.
    const Bytes image =
        IconBitmap(DibPicture::Of(1, 3, 24), PaddedRows({{0, 0, 2}, {0, 0, 1}, {0, 0, 0}}),
                   PaddedRows({{0}, {0}, {0}}));
    ProbeSink sink;
    // The skipped row lies between two wanted ones, so a reader that failed to step over it would
    // put row 1's red into row 2.
    sink.wants = [](std::uint32_t y) { return y != 1; };
    IcoReader reader;
    test::ReadBytes(reader, test::IcoFile({image}), sink);
    // The rows must arrive from the top down, although row 2 is stored first in the file.
    EXPECT_EQ(sink.rowsSeen, (std::vector<std::uint32_t>{0, 2}));
    EXPECT_EQ(test::RgbaAt(sink, 0, 2), 0x020000FFu);
}

// An icon entry may claim gigabytes for a 16×16 picture: only what its header describes is read,
// and an embedded PNG is read from the file as far as the PNG goes.
TEST(IcoReader, EntryClaimingAHugeSizeReadsOnlyThePicture) {
    constexpr std::uint64_t kPadded = std::uint64_t{256} << 20;
    const Bytes png = test::PngFile(16, 16, std::vector<std::uint32_t>(256, 0x11223344));
    for (const Bytes& image : {SolidBitmap(16, 16, 24, 0x123456), png}) {
        const Bytes plain = test::IcoFile({image});
        ProbeSink reference;
        IcoReader reader;
        test::ReadBytes(reader, plain, reference);
        Bytes file = plain;
        // The directory header takes 6 bytes and an entry 16, with the size at byte 8 of the entry
        // and the offset at byte 12: file positions 14 and 18. The cast keeps the top byte's shift
        // out of signed arithmetic.
        const std::uint32_t offset =
            file[18] | file[19] << 8 | file[20] << 16 | static_cast<std::uint32_t>(file[21]) << 24;
        // Offset plus size comes to exactly kPadded, so the claim fits the padded file and is not
        // refused as reaching past its end.
        test::PutU32(file, 14, static_cast<std::uint32_t>(kPadded - offset));
        ProbeSink sink;
        EXPECT_LT(test::ReadPadded(reader, file, kPadded, sink), 64u * 1024);
        // Staying under the limit is not enough: the picture must equal the one read with the
        // honest size.
        EXPECT_EQ(test::AllPixels(sink), test::AllPixels(reference));
    }
}

// A sink that cannot hold the picture is no damage of the icon: its error must come through as
// it is, also from the embedded PNG reader.
TEST(IcoReader, SinkRefusalIsNotTurnedIntoDamage) {
    // Begin is where a sink learns the picture's size, so it is the natural place to refuse it.
    struct RefusingSink : ProbeSink {
        void Begin(ImageSize) override { throw ResourceError(); }
    };
    const Bytes png = test::PngFile(2, 2, std::vector<std::uint32_t>(4, 0xFF0000FF));
    for (const Bytes& image : {SolidBitmap(2, 2, 24, 0x123456), png}) {
        RefusingSink sink;
        IcoReader reader;
        EXPECT_THROW(test::ReadBytes(reader, test::IcoFile({image}), sink), ResourceError);
    }
}

TEST(IcoReader, DamagedIconsAreInvalidBitmaps) {
    const Bytes good = SolidBitmap(2, 2, 24, 0x123456);
    auto withDirectory = [&](std::size_t at, std::uint32_t value, bool word) {
        // The inner lambda runs after withDirectory has returned, so it must copy the offset,
        // value and width flag; references to the parameters would dangle.
        return [=] {
            Bytes b = test::IcoFile({good});
            word ? test::PutU16(b, at, static_cast<std::uint16_t>(value))
                 : test::PutU32(b, at, value);
            return b;
        };
    };
    auto withImage = [](std::function<Bytes()> image) {
        return [image] { return test::IcoFile({image()}); };
    };
    Bytes png = test::PngFile(2, 2, std::vector<std::uint32_t>(4, 0xFF0000FF));
    Bytes badCrc = png;
    // An 8-byte signature, a 4-byte length, a 4-byte type and 13 bytes of IHDR data put the
    // checksum at byte 29.
    badCrc[29] ^= 0xFF;  // inside the IHDR checksum
    // The IHDR of a PNG claiming 65536 × 65536, its checksum put right.
    Bytes hugePng = png;
    // Width is at 16 and height at 20, both big-endian. The bytes 00 01 00 00 make 65536.
    for (std::size_t at : {16, 20}) {
        hugePng[at + 1] = 1;
        hugePng[at + 2] = hugePng[at + 3] = 0;
    }
    // The checksum covers the chunk type and its data, 4 + 13 = 17 bytes from byte 12. Left stale,
    // the file would be refused for its checksum and the sides would go untested.
    const auto ihdrCrc = static_cast<std::uint32_t>(crc32(0, hugePng.data() + 12, 17));
    for (int i = 0; i < 4; ++i) {
        hugePng[29 + i] = static_cast<std::uint8_t>(ihdrCrc >> (24 - 8 * i));
    }
    const struct {
        const char* name;
        std::function<Bytes()> make;
    } cases[] = {
        {"empty file", [] { return Bytes{}; }},
        {"no images", [] { return Bytes{0, 0, 1, 0, 0, 0}; }},
        {"cursor, not icon", withDirectory(2, 2, true)},
        {"reserved word set", withDirectory(0, 1, true)},
        {"directory cut short",
         [&] {
             // 15 bytes are the directory header and 9 of the entry's 16 bytes.
             Bytes b = test::IcoFile({good});
             b.resize(15);
             return b;
         }},
        {"image of size 0", withDirectory(6 + 8, 0, false)},
        {"image offset past the end", withDirectory(6 + 12, 100000, false)},
        {"image size past the end", withDirectory(6 + 8, 100000, false)},
        {"second entry points past the end",
         [&] {
             // The first image is intact and would win as the first of equals; the icon must still
             // be refused for its second entry.
             Bytes b = test::IcoFile({good, good});
             test::PutU32(b, 6 + 16 + 12, 0xFFFFFF00u);
             return b;
         }},
        {"odd bitmap height", withImage([&] {
             // Byte 8 of the bitmap header is the height. Colour and mask rows share it equally,
             // so 3 cannot be halved.
             Bytes b = good;
             test::PutU32(b, 8, 3);
             return b;
         })},
        {"colour rows cut short",
         withImage([&] { return Bytes(good.begin(), good.begin() + 50); })},
        {"24 bit without a mask", withImage([] {
             return IconBitmap(DibPicture::Of(1, 1, 24), PaddedRows({{1, 2, 3}}), {});
         })},
        {"RLE bitmap", withImage([] {
             return IconBitmap(DibPicture::Of(1, 1, 8).Compression(1).Palette({0}), {0, 1, 0, 0},
                               PaddedRows({{0}}));
         })},
        {"unknown header size", withImage([&] {
             Bytes b = good;
             test::PutU32(b, 0, 20);
             return b;
         })},
        {"more pixels than any picture may have", withImage([&] {
             // Halving the stored height leaves 2^20 × 2^19 pixels, which is 2^39.
             Bytes b = good;
             test::PutU32(b, 4, 1u << 20);
             test::PutU32(b, 8, 1u << 20);
             return b;
         })},
        // 65536 · 65536 is 0 in 32 bits; an icon bitmap stores twice its height.
        {"bitmap sides whose product wraps 32 bits", withImage([&] {
             Bytes b = good;
             test::PutU32(b, 4, 65536);
             test::PutU32(b, 8, 2 * 65536);
             return b;
         })},
        {"PNG sides whose product wraps 32 bits", withImage([&] { return hugePng; })},
        {"width past the limit in a bitmap 0 rows high", withImage([&] {
             // With a height of 0 the pixel count is 0 and passes any limit on the product, so the
             // width has to be checked by itself.
             Bytes b = good;
             test::PutU32(b, 4, 0x4F000000);
             test::PutU32(b, 8, 0);
             return b;
         })},
        {"PNG with a bad checksum", withImage([&] { return badCrc; })},
        {"PNG cut short", withImage([&] { return Bytes(png.begin(), png.begin() + 40); })},
        {"PNG header only", withImage([&] { return Bytes(png.begin(), png.begin() + 20); })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IcoReader reader;
        // Bitmap, PNG and directory damage must give the same text, so the embedded PNG reader's
        // own wording may not come through.
        EXPECT_EQ(test::DecodeErrorText(reader, c.make()), "Bitmap ist ungültig");
    }
}

}  // namespace
}  // namespace tessaro
