/*
 * Builds metafiles byte by byte and runs MetafileReader on them with a ProbeSink that records what
 * it is given. Wmf and Emf make valid files from a box, and WmfWith and EmfWith change one field
 * in such a file. The tests check the size worked out from the box, the white rows delivered, and
 * that damaged files are refused before the sink is started. The flag `enhanced` tells the reader
 * which of the two formats to expect, and a file of the other format is invalid.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "base/Error.h"
#include "base/Format.h"
#include "intake/readers/MetafileReader.h"
#include "support/PictureBytes.h"
#include "support/ReaderHarness.h"

namespace tessaro {
namespace {

using test::AppendU16;
using test::AppendU32;
using test::Bytes;
using test::ProbeSink;

// Used for both formats: a WMF box is in units whose number per inch stands in the file, an EMF
// frame in hundredths of a millimetre.
struct Box {
    std::int32_t left, top, right, bottom;
};

// A placeable WMF: the 22-byte placeable header, the 18-byte metafile header and the end record.
Bytes Wmf(Box box, std::uint16_t perInch) {
    Bytes b;
    AppendU32(b, 0x9AC6CDD7u);
    AppendU16(b, 0);
    // Only the low 16 bits are stored, so -100 becomes 0xFF9C and must be read back as signed.
    // Corners have to lie between -32768 and 32767.
    for (std::int32_t v : {box.left, box.top, box.right, box.bottom})
        AppendU16(b, static_cast<std::uint16_t>(v));
    AppendU16(b, perInch);
    AppendU32(b, 0);
    std::uint16_t checksum = 0;
    for (std::size_t i = 0; i < 20; i += 2)
        checksum ^= static_cast<std::uint16_t>(b[i] | (b[i + 1] << 8));
    AppendU16(b, checksum);
    AppendU16(b, 1);      // in memory
    AppendU16(b, 9);      // header words
    AppendU16(b, 0x300);  // version
    AppendU32(b, 9 + 3);  // size in words: header and end record
    AppendU16(b, 0);      // objects
    AppendU32(b, 3);      // largest record
    AppendU16(b, 0);      // unused
    AppendU32(b, 3);      // end record: 3 words, function 0
    AppendU16(b, 0);
    return b;
}

// An EMF: the 88-byte header record and the end-of-file record.
Bytes Emf(Box frame) {
    Bytes b;
    AppendU32(b, 1);   // EMR_HEADER
    AppendU32(b, 88);  // header size
    // These bounds stay the same whatever the frame is. The sizes expected in the tests follow the
    // frame, so a reader that took its size from here would be noticed.
    for (std::int32_t v : {0, 0, 99, 99}) AppendU32(b, static_cast<std::uint32_t>(v));
    for (std::int32_t v : {frame.left, frame.top, frame.right, frame.bottom})
        AppendU32(b, static_cast<std::uint32_t>(v));
    AppendU32(b, 0x464D4520u);  // " EMF"
    AppendU32(b, 0x10000);      // version
    AppendU32(b, 88 + 20);      // file size
    AppendU32(b, 2);            // records
    AppendU16(b, 1);            // handles
    AppendU16(b, 0);
    for (int i = 0; i < 3; ++i) AppendU32(b, 0);  // description, palette
    for (int v : {1920, 1080, 508, 286}) AppendU32(b, static_cast<std::uint32_t>(v));
    // The end record is five 32-bit values, 20 bytes, and repeats its length at its end. Together
    // with the header that makes the 108 bytes given as the file size.
    for (std::uint32_t v : {14u, 20u, 0u, 16u, 20u}) AppendU32(b, v);  // EMR_EOF
    return b;
}

ImageSize SizeOf(const Bytes& file, bool enhanced) {
    MetafileReader reader(enhanced);
    ProbeSink sink;
    test::ReadBytes(reader, file, sink);
    return sink.size;
}

// A side is its units * 96 / units per inch, rounded to the nearest pixel. 2200 units at 2540 per
// inch give 83.15, so 83; 600 units give 22.68, so 23.
TEST(MetafileReader, WmfSizeIsTheBoundingBoxAt96Dpi) {
    const struct {
        Box box;
        std::uint16_t perInch;
        std::uint32_t width, height;
    } cases[] = {
        {{0, 0, 1440, 720}, 1440, 96, 48},       // twips
        {{-100, -50, 100, 50}, 96, 200, 100},    // negative origin
        {{0, 0, 1000, 1234}, 1000, 96, 118},     // 118.46 rounds down
        {{0, 0, 1, 3}, 10, 10, 29},              // 9.6 and 28.8 round up
        {{300, 400, 2500, 1000}, 2540, 83, 23},  // 0.01 mm: 83.15, 22.68
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.box.right - c.box.left << " units at " << c.perInch);
        const ImageSize size = SizeOf(Wmf(c.box, c.perInch), false);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
}

// One inch is 2540 hundredths of a millimetre, so a side is its length * 96 / 2540. The second
// frame is 26458 wide, which gives 999.99 and so 1000 pixels.
TEST(MetafileReader, EmfSizeIsTheFrameAt96Dpi) {
    const struct {
        Box frame;
        std::uint32_t width, height;
    } cases[] = {
        {{0, 0, 2540, 1270}, 96, 48},
        {{100, 200, 26558, 26658}, 1000, 1000},  // 999.99 rounds up
        {{-2540, -5080, 0, 0}, 96, 192},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame.right - c.frame.left);
        const ImageSize size = SizeOf(Emf(c.frame), true);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
}

TEST(MetafileReader, PixelsAreOpaqueWhiteInWantedRowsOnly) {
    for (const bool enhanced : {false, true}) {
        SCOPED_TRACE(enhanced ? "EMF" : "WMF");
        MetafileReader reader(enhanced);
        ProbeSink sink;
        sink.wants = [](std::uint32_t y) { return y == 0 || y == 2; };
        // Both files come to 3 × 3 pixels: the EMF frame gives 80 * 96 / 2540 = 3.02, and the WMF
        // is already at 96 per inch. Row 1 is not wanted and must not arrive. A row is 12 bytes,
        // four for each pixel.
        test::ReadBytes(reader, enhanced ? Emf({0, 0, 80, 80}) : Wmf({0, 0, 3, 3}, 96), sink);
        ASSERT_EQ(sink.size.width, 3u);
        ASSERT_EQ(sink.size.height, 3u);
        EXPECT_EQ(sink.rowsSeen, (std::vector<std::uint32_t>{0, 2}));
        EXPECT_EQ(sink.RowBytes(2), Bytes(12, 0xFF));
    }
}

void ExpectInvalid(const Bytes& file, bool enhanced) {
    MetafileReader reader(enhanced);
    ProbeSink sink;
    try {
        test::ReadBytes(reader, file, sink);
        ADD_FAILURE() << "accepted";
    } catch (const DecodeError& e) {
        EXPECT_STREQ(e.what(), "Metadatei ist ungültig");
    }
    // The reader must find the fault before it announces a size, so the sink never starts on a
    // picture that then fails.
    EXPECT_EQ(sink.beginCalls, 0);
}

// Changes one field of the placeable header and puts the checksum right again, so that only the
// field itself can be what makes the file invalid.
Bytes WmfWith(std::size_t at, std::uint32_t value, bool word, bool fixChecksum = true) {
    Bytes b = Wmf({0, 0, 96, 96}, 96);
    word ? test::PutU16(b, at, static_cast<std::uint16_t>(value)) : test::PutU32(b, at, value);
    // The checksum covers bytes 0 to 19 and stands at 20. A change to the checksum itself or to
    // the metafile header behind it therefore needs no new one.
    if (fixChecksum && at < 20) {
        std::uint16_t checksum = 0;
        for (std::size_t i = 0; i < 20; i += 2)
            checksum ^= static_cast<std::uint16_t>(b[i] | (b[i + 1] << 8));
        test::PutU16(b, 20, checksum);
    }
    return b;
}

TEST(MetafileReader, DamagedWmfIsInvalid) {
    const Bytes good = Wmf({0, 0, 96, 96}, 96);
    // Byte offsets into the file: 10 is the right edge, 12 the bottom, 14 the units per inch, 20
    // the checksum; the metafile header starts at 22 and its size in words is at 28. One unit at
    // 1000 per inch is 0.096 pixels, which rounds to 0.
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"empty file", {}},
        {"no placeable header", Bytes(good.begin() + 22, good.end())},
        {"an EMF", Emf({0, 0, 2540, 2540})},
        {"bad checksum", WmfWith(20, 0x1234, true, false)},
        {"checksum of a changed box", WmfWith(10, 200, true, false)},
        {"zero units per inch", WmfWith(14, 0, true)},
        {"zero width", WmfWith(10, 0, true)},
        {"negative height", WmfWith(12, static_cast<std::uint16_t>(-5), true)},
        {"width rounding to nothing", Wmf({0, 0, 1, 1}, 1000)},
        {"more pixels than any picture may have", Wmf({-32768, -32768, 32767, 32767}, 96)},
        // 2048 units at 3 per inch are 65536 pixels; 65536 · 65536 is 0 in 32 bits.
        {"sides whose product wraps 32 bits", Wmf({0, 0, 2048, 2048}, 3)},
        {"metafile type 3", WmfWith(22, 3, true)},
        {"header of 10 words", WmfWith(24, 10, true)},
        {"version 0x200", WmfWith(26, 0x200, true)},
        {"records past the end of the file", WmfWith(28, 1000, false)},
        {"size smaller than its header", WmfWith(28, 8, false)},
        {"cut inside the metafile header", Bytes(good.begin(), good.begin() + 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectInvalid(c.file, false);
    }
}

// No checksum has to be repaired in an EMF, so one changed value is enough. The frame's right edge
// is at byte 32 and its bottom at 36, the signature at 40 and the file size at 48.
Bytes EmfWith(std::size_t at, std::uint32_t value) {
    Bytes b = Emf({0, 0, 2540, 2540});
    test::PutU32(b, at, value);
    return b;
}

TEST(MetafileReader, DamagedEmfIsInvalid) {
    const Bytes good = Emf({0, 0, 2540, 2540});
    // The good file has 108 bytes, so a size of 109 is just too long. A frame 13 wide gives 0.49
    // pixels and rounds to 0. At the integer limits the corners lie 4294967295 apart, more than a
    // signed 32-bit number can hold.
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"empty file", {}},
        {"a placeable WMF", Wmf({0, 0, 96, 96}, 96)},
        {"first record not a header", EmfWith(0, 2)},
        {"bad signature", EmfWith(40, 0x464D4521u)},
        {"header smaller than its fields", EmfWith(4, 80)},
        {"header size not in whole words", EmfWith(4, 90)},
        {"file size past the end", EmfWith(48, 109)},
        {"file size smaller than the header", EmfWith(48, 40)},
        {"zero-width frame", EmfWith(32, 0)},
        {"frame upside down", EmfWith(36, static_cast<std::uint32_t>(-2540))},
        {"frame rounding to nothing", Emf({0, 0, 13, 13})},
        {"more pixels than any picture may have", Emf({0, 0, 0x7FFFFFFF, 0x7FFFFFFF})},
        // 1733973 hundredths of a millimetre are 65536 pixels; 65536 · 65536 is 0 in 32 bits.
        {"sides whose product wraps 32 bits", Emf({0, 0, 1733973, 1733973})},
        {"frame corners at the integer limits",
         Emf({static_cast<std::int32_t>(0x80000000u), static_cast<std::int32_t>(0x80000000u),
              0x7FFFFFFF, 0x7FFFFFFF})},
        {"cut inside the header", Bytes(good.begin(), good.begin() + 60)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectInvalid(c.file, true);
    }
}

}  // namespace
}  // namespace tessaro
