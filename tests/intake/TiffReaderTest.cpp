#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/Error.h"
#include "base/Format.h"
#include "intake/BudgetError.h"
#include "intake/sampling/OverWhite.h"
#include "intake/sampling/RasterSink.h"
#include "intake/tiff/TiffReader.h"
#include "support/Fixtures.h"

namespace tessaro::test {
namespace {

// libtiff's own whole-picture decode, turned upright: what the reader must agree with.
Rgba WholeDecode(const Bytes& tiff) {
    TempDir dir;
    const std::string path = dir.Write("reference.tif", tiff);
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (tif == nullptr) {
        throw std::runtime_error("reference decode cannot open the fixture");
    }
    Rgba out;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &out.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &out.height);
    std::vector<std::uint32_t> raster(static_cast<std::size_t>(out.width) * out.height);
    const int ok = TIFFReadRGBAImageOriented(tif, out.width, out.height, raster.data(),
                                             ORIENTATION_TOPLEFT, 1);
    TIFFClose(tif);
    if (!ok) {
        throw std::runtime_error("reference decode failed");
    }
    for (std::uint32_t p : raster) {
        out.pixels.insert(
            out.pixels.end(),
            {static_cast<std::uint8_t>(TIFFGetR(p)), static_cast<std::uint8_t>(TIFFGetG(p)),
             static_cast<std::uint8_t>(TIFFGetB(p)), static_cast<std::uint8_t>(TIFFGetA(p))});
    }
    return out;
}

Bytes ToRgba(const Bytes& pixels, int samples) {
    Bytes out;
    for (std::size_t i = 0; i < pixels.size(); i += samples) {
        for (int c = 0; c < 3; ++c) {
            out.push_back(pixels[i + (samples == 1 ? 0 : c)]);
        }
        out.push_back(samples == 4 ? pixels[i + 3] : 255);
    }
    return out;
}

Bytes FlipRows(const Bytes& rgba, std::uint32_t width, std::uint32_t height) {
    Bytes out;
    for (std::uint32_t y = height; y-- > 0;) {
        const auto row = rgba.begin() + static_cast<std::ptrdiff_t>(y) * width * 4;
        out.insert(out.end(), row, row + static_cast<std::ptrdiff_t>(width) * 4);
    }
    return out;
}

struct Layout {
    const char* name;
    int samples;
    std::uint32_t rowsPerStrip;
    std::uint32_t tile;
    int compression;
};

class TiffLayouts : public testing::TestWithParam<Layout> {};

// Every orientation in strips of every kind and in tiles; 37 rows divide into no strip height
// used here, so the last band is short and, for pictures stored bottom up, comes first.
TEST_P(TiffLayouts, EveryOrientationMatchesLibtiffsWholeDecode) {
    const Layout& layout = GetParam();
    const std::uint32_t w = 21;
    const std::uint32_t h = 37;
    for (int orientation = ORIENTATION_TOPLEFT; orientation <= ORIENTATION_LEFTBOT; ++orientation) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        TiffRecipe recipe{w,
                          h,
                          layout.samples,
                          false,
                          orientation,
                          layout.rowsPerStrip,
                          layout.tile,
                          layout.compression,
                          GradientRgb(w, h, layout.samples)};
        const Bytes tiff = EncodeTiff(recipe);
        TiffReader reader;
        ProbeSink sink;
        DecodeInto(reader, tiff, sink);
        EXPECT_EQ(sink.image.pixels, WholeDecode(tiff).pixels);
        ASSERT_EQ(sink.rowsSeen.size(), h);
        EXPECT_TRUE(std::is_sorted(sink.rowsSeen.begin(), sink.rowsSeen.end()))
            << "rows must reach the sink top first";

        const Bytes stored = ToRgba(recipe.pixels, layout.samples);
        if (orientation == ORIENTATION_TOPLEFT) {
            EXPECT_EQ(sink.image.pixels, stored);
        } else if (orientation == ORIENTATION_BOTLEFT) {
            EXPECT_EQ(sink.image.pixels, FlipRows(stored, w, h));
        }

        // Only the bands holding wanted rows are decoded; the rows that arrive are the same.
        ProbeSink some = SinkWanting({0, 4, 5, 17, 36});
        DecodeInto(reader, tiff, some);
        EXPECT_EQ(some.rowsSeen, (std::vector<std::uint32_t>{0, 4, 5, 17, 36}));
        for (std::uint32_t y : some.rowsSeen) {
            EXPECT_TRUE(
                std::equal(sink.image.At(0, y), sink.image.At(0, y) + w * 4, some.image.At(0, y)))
                << "row " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Storage, TiffLayouts,
                         testing::Values(Layout{"RgbRowStrips", 3, 1, 0, COMPRESSION_NONE},
                                         Layout{"RgbStripsOf5", 3, 5, 0, COMPRESSION_NONE},
                                         Layout{"RgbOneStripLzw", 3, 37, 0, COMPRESSION_LZW},
                                         Layout{"GreyStripsOf8Deflate", 1, 8, 0,
                                                COMPRESSION_ADOBE_DEFLATE},
                                         Layout{"RgbTiles", 3, 0, 16, COMPRESSION_NONE},
                                         Layout{"RgbaTilesLzw", 4, 0, 16, COMPRESSION_LZW}),
                         [](const auto& p) { return std::string(p.param.name); });

// libtiff hands out premultiplied colours whichever way the file stores alpha; the reader gives
// the sink straight colours.
TEST(TiffReader, AlphaComesOutStraight) {
    struct Case {
        const char* name;
        bool associated;
        Bytes stored;  // r, g, b, a
        Bytes straight;
    };
    const Case cases[] = {
        {"unassociated", false, {200, 100, 50, 128}, {200, 100, 50, 128}},
        {"associated", true, {100, 50, 25, 128}, {199, 100, 50, 128}},
        {"transparent", false, {10, 20, 30, 0}, {0, 0, 0, 0}},
        {"opaque", false, {10, 20, 30, 255}, {10, 20, 30, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TiffReader reader;
        const Rgba image =
            DecodeRgba(reader, EncodeTiff({1, 1, 4, c.associated, 1, 0, 0, 1, c.stored}));
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(image.pixels[i], c.straight[i], 1) << "channel " << i;
        }
    }
}

// One strip holding the whole picture is legitimate TIFF. When decoding it whole would pass the
// budget, it is decoded row by row: the same picture in every orientation, only the wanted rows,
// and in the window's raster without a second copy of it for pictures stored bottom up.
TEST(TiffReader, StripOverTheBudgetIsReadRowByRow) {
    const std::uint32_t w = 300;
    const std::uint32_t h = 200;
    for (int orientation = ORIENTATION_TOPLEFT; orientation <= ORIENTATION_LEFTBOT; ++orientation) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        const Bytes tiff = EncodeTiff(
            {w, h, 3, false, orientation, h, 0, COMPRESSION_ADOBE_DEFLATE, GradientRgb(w, h)});
        // Row by row costs the compressed strip (less than the file), a row of samples, of
        // 32-bit pixels and of RGBA, and the rows parked for a picture stored bottom up; a band
        // would cost 240 000 bytes of 32-bit pixels and 180 000 of decoded strip besides.
        const std::uint64_t rowByRow = tiff.size() + w * (3 + 4 + 4) + h * 8 + 4096;
        DecodeBudget budget;
        budget.memoryBytes = rowByRow + w * h * 4;
        TiffReader reader;
        reader.SetBudget(budget);
        ProbeSink sink;
        DecodeInto(reader, tiff, sink);
        EXPECT_EQ(sink.image.pixels, WholeDecode(tiff).pixels);
        EXPECT_TRUE(std::is_sorted(sink.rowsSeen.begin(), sink.rowsSeen.end()));
        EXPECT_EQ(sink.rowsSeen.size(), h);

        ProbeSink some = SinkWanting({0, 1, 99, 199});
        DecodeInto(reader, tiff, some);
        EXPECT_EQ(some.rowsSeen, (std::vector<std::uint32_t>{0, 1, 99, 199}));
        for (std::uint32_t y : some.rowsSeen) {
            EXPECT_TRUE(
                std::equal(sink.image.At(0, y), sink.image.At(0, y) + w * 4, some.image.At(0, y)))
                << "row " << y;
        }

        budget.memoryBytes = rowByRow;  // the rows are parked in the sink's own raster
        reader.SetBudget(budget);
        RasterSink raster;
        DecodeInto(reader, tiff, raster);
        const Raster shown = raster.Take();
        int wrong = 0;
        for (std::uint32_t y = 0; y < h; ++y) {
            for (std::uint32_t x = 0; x < w; ++x) {
                wrong += shown.At(static_cast<int>(x), static_cast<int>(y)) !=
                         OverWhite(sink.image.At(x, y));
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// The largest compressed strip of a TIFF.
std::uint64_t LargestStrip(const Bytes& tiff) {
    TempDir dir;
    const std::string path = dir.Write("look.tif", tiff);
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    std::uint64_t largest = 0;
    for (std::uint32_t i = 0; i < TIFFNumberOfStrips(tif); ++i) {
        largest = std::max(largest, TIFFGetStrileByteCount(tif, i));
    }
    TIFFClose(tif);
    return largest;
}

// What reading row by row needs at most: the largest compressed strip, a scanline, the rows of
// 32-bit and RGBA pixels, and the state libtiff keeps when it undoes a predictor. Decoding a band
// of 50 rows or more costs more than that.
DecodeBudget RowByRowBudget(const Bytes& tiff, std::uint32_t width, int samples, int bits,
                            bool predictor) {
    DecodeBudget budget;
    budget.memoryBytes = LargestStrip(tiff) + std::uint64_t{width} * (samples * bits / 8 + 8) +
                         (predictor ? 66 * 1024 : 64);
    return budget;
}

struct DeflatedLayout {
    const char* name;
    int samples;
    int bits;
    bool bigEndian;
    std::uint32_t rowsPerStrip;
    int predictor;
};

// Deflated strips read row by row are inflated by the reader itself unless libtiff must undo a
// predictor; either way every layout and byte order gives libtiff's own picture, whole or in
// sampled rows.
TEST(TiffReader, DeflatedStripsReadRowByRowMatchLibtiff) {
    const DeflatedLayout layouts[] = {
        {"rgb 8-bit, one strip", 3, 8, false, 0, PREDICTOR_NONE},
        {"grey 8-bit, big-endian", 1, 8, true, 0, PREDICTOR_NONE},
        {"rgba 16-bit, little-endian", 4, 16, false, 0, PREDICTOR_NONE},
        {"rgba 16-bit, big-endian", 4, 16, true, 0, PREDICTOR_NONE},
        {"rgb 16-bit, big-endian, strips of 60", 3, 16, true, 60, PREDICTOR_NONE},
        {"rgb 8-bit, strips of 50", 3, 8, false, 50, PREDICTOR_NONE},
        {"rgb 8-bit, horizontal predictor", 3, 8, false, 0, PREDICTOR_HORIZONTAL},
        {"rgba 16-bit, big-endian, predictor", 4, 16, true, 0, PREDICTOR_HORIZONTAL},
    };
    const std::uint32_t w = 300;
    const std::uint32_t h = 200;
    for (const DeflatedLayout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        const Bytes tiff = EncodeTiff({w, h, layout.samples, false, ORIENTATION_TOPLEFT,
                                       layout.rowsPerStrip == 0 ? h : layout.rowsPerStrip, 0,
                                       COMPRESSION_ADOBE_DEFLATE, GradientRgb(w, h, layout.samples),
                                       layout.bits, layout.bigEndian, layout.predictor});
        TiffReader reader;
        reader.SetBudget(RowByRowBudget(tiff, w, layout.samples, layout.bits,
                                        layout.predictor != PREDICTOR_NONE));
        ProbeSink sink;
        DecodeInto(reader, tiff, sink);
        EXPECT_EQ(sink.image.pixels, WholeDecode(tiff).pixels);

        ProbeSink some = SinkWanting({3, 59, 60, 61, 150, 199});
        DecodeInto(reader, tiff, some);
        EXPECT_EQ(some.rowsSeen, (std::vector<std::uint32_t>{3, 59, 60, 61, 150, 199}));
        for (std::uint32_t y : some.rowsSeen) {
            EXPECT_TRUE(
                std::equal(sink.image.At(0, y), sink.image.At(0, y) + w * 4, some.image.At(0, y)))
                << "row " << y;
        }
    }
}

// The first strip's compressed bytes, for damaging them in place.
std::size_t StripOffset(const Bytes& tiff, std::uint32_t strip) {
    TempDir dir;
    const std::string path = dir.Write("look.tif", tiff);
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    const auto offset = static_cast<std::size_t>(TIFFGetStrileOffset(tif, strip));
    TIFFClose(tif);
    return offset;
}

// Damaged deflate data is a read error wherever a wanted row needs it, and costs nothing where no
// wanted row does: strips without one are never read.
TEST(TiffReader, DamagedDeflateStripFailsOnlyWhenAWantedRowNeedsIt) {
    const std::uint32_t w = 300;
    const std::uint32_t h = 200;
    const Bytes good = EncodeTiff(
        {w, h, 3, false, ORIENTATION_TOPLEFT, 50, 0, COMPRESSION_ADOBE_DEFLATE, GradientRgb(w, h)});
    struct Damage {
        const char* name;
        std::size_t at;  // from the start of the second strip
        std::uint8_t mask;
    };
    const Damage damages[] = {
        {"zlib header check", 1, 0x01},
        {"compression method", 0, 0x0f},
        {"reserved block type", 2, 0x06},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        Bytes bad = good;
        bad[StripOffset(good, 1) + damage.at] ^= damage.mask;
        TiffReader reader;
        reader.SetBudget(RowByRowBudget(bad, w, 3, 8, false));
        ProbeSink elsewhere = SinkWanting({10, 120, 199});
        DecodeInto(reader, bad, elsewhere);
        EXPECT_EQ(elsewhere.rowsSeen, (std::vector<std::uint32_t>{10, 120, 199}));

        ProbeSink inside = SinkWanting({10, 75});
        EXPECT_FALSE(DecodeErrorText(reader, bad, inside).empty());
    }
}

// Sets the one strip's byte count in a little-endian TIFF's first directory, where it is stored
// in the entry itself.
Bytes WithStripByteCount(Bytes tiff, std::uint32_t count) {
    const auto u16 = [&tiff](std::size_t at) { return tiff[at] | tiff[at + 1] << 8; };
    const std::size_t ifd = tiff[4] | tiff[5] << 8 | tiff[6] << 16 | std::size_t{tiff[7]} << 24;
    for (int i = 0; i < u16(ifd); ++i) {
        const std::size_t entry = ifd + 2 + 12 * static_cast<std::size_t>(i);
        if (u16(entry) == TIFFTAG_STRIPBYTECOUNTS) {
            const bool isShort = u16(entry + 2) == TIFF_SHORT;
            for (int b = 0; b < (isShort ? 2 : 4); ++b) {
                tiff[entry + 8 + b] = static_cast<std::uint8_t>(count >> (8 * b));
            }
        }
    }
    return tiff;
}

// A deflated strip is damaged when its Adler-32 sum does not match the rows, is missing, or is
// cut short, even where every row still inflates and no wanted row comes after the damage: the
// reader's own inflate (a strip over the budget) refuses it as libtiff's whole decode does.
TEST(TiffReader, DeflatedStripWithoutItsSumIsDamaged) {
    const std::uint32_t w = 200;
    const std::uint32_t h = 200;
    const Bytes good = EncodeTiff(
        {w, h, 3, false, ORIENTATION_TOPLEFT, h, 0, COMPRESSION_ADOBE_DEFLATE, GradientRgb(w, h)});
    const std::size_t start = StripOffset(good, 0);
    const auto size = static_cast<std::uint32_t>(LargestStrip(good));
    struct Damage {
        const char* name;
        Bytes tiff;
        bool libtiffRefuses;  // libtiff stops reading when it has the rows it asked for
    };
    std::vector<Damage> damages;
    for (const std::size_t at : {start + size - 1, start + size - 4}) {
        Bytes bad = good;
        bad[at] ^= 0x10;
        damages.push_back({"altered sum", bad, true});
    }
    Bytes sample = good;
    sample[start + size / 2] ^= 0x01;  // a literal bit in the middle: wrong values, same length
    damages.push_back({"altered data", sample, true});
    damages.push_back({"no sum", WithStripByteCount(good, size - 4), false});
    damages.push_back({"sum cut short", WithStripByteCount(good, size - 2), false});
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        TiffReader reader;
        reader.SetBudget(RowByRowBudget(damage.tiff, w, 3, 8, false));
        ProbeSink top = SinkWanting({0, 10});
        EXPECT_FALSE(DecodeErrorText(reader, damage.tiff, top).empty());
        ProbeSink all;
        EXPECT_FALSE(DecodeErrorText(reader, damage.tiff, all).empty());
        if (damage.libtiffRefuses) {
            TiffReader whole;
            ProbeSink bands;
            EXPECT_FALSE(DecodeErrorText(whole, damage.tiff, bands).empty());
        }
    }
    TiffReader reader;
    reader.SetBudget(RowByRowBudget(good, w, 3, 8, false));
    ProbeSink intact = SinkWanting({0, 10});
    DecodeInto(reader, good, intact);
    EXPECT_EQ(intact.rowsSeen, (std::vector<std::uint32_t>{0, 10}));
}

// An allocation libtiff itself refuses (its limit is the memory budget) is the memory reason,
// as for every other kind, not damage: an 8×8 picture at a budget smaller than libtiff's own
// state.
TEST(TiffReader, LibtiffsOwnAllocationRefusalIsTheMemoryBudget) {
    const Bytes tiff = EncodeTiff(
        {8, 8, 4, false, ORIENTATION_TOPLEFT, 0, 0, COMPRESSION_NONE, GradientRgb(8, 8, 4)});
    TiffReader reader;
    DecodeBudget budget;
    budget.memoryBytes = 60 * 1024;
    reader.SetBudget(budget);
    ProbeSink sink;
    const auto refused = DecodeBudgetError(reader, tiff, sink);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->Reason(), ErrorReason::MemoryBudgetOver);
    EXPECT_GT(refused->Needed(), budget.memoryBytes);
    EXPECT_EQ(refused->Allowed(), budget.memoryBytes);
}

// A single tile cannot be read in parts: past the budget it is refused, saying how much it needs.
TEST(TiffReader, TileOverTheBudgetIsRefusedWithItsSize) {
    const Bytes tiff = EncodeTiff(
        {256, 256, 3, false, 1, 0, 256, COMPRESSION_ADOBE_DEFLATE, GradientRgb(256, 256)});
    DecodeBudget budget;
    budget.memoryBytes = 200000;
    TiffReader reader;
    reader.SetBudget(budget);
    // A 256 × 256 tile cannot be decoded within 200 000 bytes.
    ProbeSink sink;
    const auto refused = DecodeBudgetError(reader, tiff, sink);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->Reason(), ErrorReason::MemoryBudgetOver);
    EXPECT_GE(refused->Needed(), 256u * 256 * 4 + 256 * 256 * 3);
    EXPECT_EQ(refused->Allowed(), budget.memoryBytes);
    EXPECT_TRUE(sink.rowsSeen.empty());
}

// Another program may truncate a picture while it is read. That must fail like any damaged file:
// a mapping of the file would turn its vanished pages into SIGBUS and end the whole batch.
TEST(TiffReaderDeathTest, FileTruncatedWhileReadIsDamageNotACrash) {
    struct TruncatingSink : ProbeSink {
        std::string path;
        void Begin(ImageSize declared) override {
            ProbeSink::Begin(declared);  // the directory has been read; the strips have not
            if (::truncate(path.c_str(), 0) != 0) std::_Exit(3);
        }
    };
    TempDir dir;
    TruncatingSink sink;
    sink.path =
        dir.Write("shrinking.tif", EncodeTiff({64, 64, 3, false, 1, 1, 0, 1, GradientRgb(64, 64)}));
    EXPECT_EXIT(
        {
            std::FILE* file = std::fopen(sink.path.c_str(), "rb");
            TiffReader reader;
            try {
                reader.Read(file, sink);
            } catch (const DecodeError&) {
                std::_Exit(0);
            }
            std::_Exit(1);
        },
        testing::ExitedWithCode(0), "");
}

struct DamageCase {
    const char* name;
    Bytes bytes;
    const char* text;
};

// A little-endian TIFF whose first directory claims another size, as LONG fields so that any
// 32-bit side fits; the strips stay as they are.
Bytes WithClaimedSize(Bytes tiff, std::uint32_t width, std::uint32_t height) {
    auto at16 = [&](std::size_t i) { return static_cast<std::size_t>(tiff[i] | tiff[i + 1] << 8); };
    const std::size_t ifd = at16(4) | at16(6) << 16;
    for (std::size_t e = ifd + 2; e < ifd + 2 + 12 * at16(ifd); e += 12) {
        const std::size_t tag = at16(e);
        if (tag == TIFFTAG_IMAGEWIDTH || tag == TIFFTAG_IMAGELENGTH) {
            const std::uint32_t v = tag == TIFFTAG_IMAGEWIDTH ? width : height;
            tiff[e + 2] = TIFF_LONG;
            tiff[e + 3] = 0;
            for (int i = 0; i < 4; ++i) {
                tiff[e + 8 + i] = static_cast<std::uint8_t>(v >> (8 * i));
            }
        }
    }
    return tiff;
}

Bytes Cut(const Bytes& b, std::size_t keep) {
    return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(keep));
}

TEST(TiffReader, DamageRaisesLibtiffsTextAndPrintsNothing) {
    const Bytes good = EncodeTiff({16, 16, 3, false, 1, 16, 0, 1, GradientRgb(16, 16)});
    const DamageCase cases[] = {
        {"png content", EncodeRgbaPng(1, 1, {1, 2, 3, 255}),
         "TIFF: Not a TIFF or MDI file, bad magic number 20617 (0x5089)"},
        {"empty", {}, "TIFF: Cannot read TIFF header"},
        {"fixture tiff_bad_ifd.tif", ReadFileBytes(TESSARO_TEST_DATA "/bad/tiff_bad_ifd.tif"),
         "TIFFFetchDirectory: Sanity check on directory count failed, this is probably not a "
         "valid IFD offset"},
        {"beyond the pixel limit", WithClaimedSize(good, 20000, 20000),
         "Image too large to decode"},
        // 65536 · 65536 is 0 in 32 bits.
        {"sides whose product wraps 32 bits", WithClaimedSize(good, 65536, 65536),
         "Image too large to decode"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        TiffReader reader;
        EXPECT_EQ(DecodeErrorText(reader, c.bytes), c.text);
    }
    // Strip data cut short: the directory is fine, the pixels are not.
    TiffReader reader;
    ProbeSink sink;
    testing::internal::CaptureStderr();
    EXPECT_THROW(DecodeInto(reader, Cut(good, 200), sink), DecodeError);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace tessaro::test
