/*
 * Writes generated pictures to a temporary folder and sends them down two roads:
 * LoadAndScalePicture, which updates a PictureState, and LoadCentreSampled, which returns a
 * raster. The first tests fix the pixels, sizes and errors of the state's road, and what the state
 * holds after a failure. The middle ones mostly take that road's result as the expectation for the
 * other. The last pass kConverterRules, under which GIF, WebP and icons are scaled as well.
 * Failures are compared as Raised values, which Catch makes from a thrown exception and Expect
 * from a type and text.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "base/Error.h"
#include "base/File.h"
#include "base/Format.h"
#include "base/Paths.h"
#include "intake/LoadAndScale.h"
#include "intake/ReadWholePicture.h"
#include "intake/sampling/Scaling.h"
#include "support/Fixtures.h"
#include "support/GifWebpBytes.h"
#include "support/PictureBytes.h"

namespace tessaro::test {
namespace {

// The pixel GradientRgb puts at (x, y).
Pixel GradientAt(std::uint32_t x, std::uint32_t y) {
    // The products wrap at 256: x = 7 gives 259, stored as 3. Neighbouring columns differ by 37 in
    // red and neighbouring rows by 53 in green, so a sample taken one pixel off shows up as a
    // wrong colour.
    return MakePixel(static_cast<std::uint8_t>(x * 37), static_cast<std::uint8_t>(y * 53),
                     static_cast<std::uint8_t>((x + y) * 11));
}

Bytes OpaquePng(std::uint32_t w, std::uint32_t h, bool interlaced = false) {
    return EncodeRgbaPng(w, h, GradientRgb(w, h, 4), interlaced);
}

// A 24-bit bottom-up BMP of the gradient.
Bytes GradientBmp(std::int32_t w, std::int32_t h) {
    // A width of 0 is allowed and gives a file without pixel bytes; the tests of unscalable
    // pictures depend on that.
    const Bytes rgb = GradientRgb(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h));
    Bytes rows;
    // Bottom-up means the last picture row comes first in the file, hence the count down. The
    // index is signed because the loop ends at -1.
    for (std::int32_t y = h - 1; y >= 0; --y) {
        const std::size_t start = rows.size();
        for (std::int32_t x = 0; x < w; ++x) {
            // The gradient holds red, green, blue; a 24-bit BMP stores blue first, so the three
            // bytes are turned round.
            const std::uint8_t* p = rgb.data() + (static_cast<std::size_t>(y) * w + x) * 3;
            rows.insert(rows.end(), {p[2], p[1], p[0]});
        }
        // BMP rows fill whole groups of four bytes. At 301 pixels a row has 903 bytes and gets one
        // zero byte: (903 + 3) / 4 * 4 = 904.
        rows.resize(start + (rows.size() - start + 3) / 4 * 4, 0);
    }
    return BmpFile(DibPicture::Of(w, h, 24).Pixels(rows));
}

// A placeable WMF whose bounding box is w × h units at 96 per inch: w × h pixels.
Bytes Wmf(std::int16_t w, std::int16_t h) {
    Bytes b;
    AppendU32(b, 0x9AC6CDD7u);
    AppendU16(b, 0);
    for (std::int16_t v : {std::int16_t{0}, std::int16_t{0}, w, h}) {
        AppendU16(b, static_cast<std::uint16_t>(v));
    }
    AppendU16(b, 96);
    AppendU32(b, 0);
    // The checksum is the exclusive or of the ten little-endian words before it. Those 20 bytes
    // must be complete by now, and a field added or changed above is covered without further work.
    std::uint16_t checksum = 0;
    for (std::size_t i = 0; i < 20; i += 2) {
        checksum = static_cast<std::uint16_t>(checksum ^ (b[i] | b[i + 1] << 8));
    }
    AppendU16(b, checksum);
    // Metafile header (9 words) and the end-of-file record (3 words).
    for (int v : {1, 9, 0x300}) {
        AppendU16(b, static_cast<std::uint16_t>(v));
    }
    // The size is counted in 16-bit words: 9 for the header and 3 for the end record. Then come
    // the object count, the largest record (3 words), an unused word, and the end record itself,
    // which is its own length and function 0.
    AppendU32(b, 12);
    AppendU16(b, 0);
    AppendU32(b, 3);
    AppendU16(b, 0);
    AppendU32(b, 3);
    AppendU16(b, 0);
    return b;
}

Bytes Icon(std::uint32_t w, std::uint32_t h) {
    // One PNG entry in a single colour. The top byte of the word is red, so the pixels read back
    // as 0x33, 0x66, 0x99. With one colour throughout, a scaled icon can be checked for size and
    // colour but not for which pixel was sampled.
    return IcoFile({PngFile(w, h, std::vector<std::uint32_t>(w * h, 0x336699FFu))});
}

// What a call raised: its type and text, to compare two roads to the same failure.
struct Raised {
    std::string type;
    std::string text;
    bool operator==(const Raised&) const = default;
};

// Catching by reference keeps the thrown object's own type, so an IoError is told apart from a
// plain Error. Exceptions not derived from Error pass through and fail the test by themselves.
Raised Catch(const std::function<void()>& run) {
    try {
        run();
    } catch (const Error& e) {
        return {typeid(e).name(), e.what()};
    }
    // Marks a run that raised nothing. Two such results are equal, so a test that compares two
    // runs must also check that one of them failed.
    return {"nothing", ""};
}

// Names exactly the type E. An exception of a class derived from E does not match, since the type
// names are compared as text.
template <class E>
Raised Expect(const std::string& text) {
    return {typeid(E).name(), text};
}

// The members are public because the path functions in FailedRead get the fixture as a plain
// LoadAndScale&. A test body is a member of a derived class and could not reach protected members
// through such a reference.
class LoadAndScale : public testing::Test {
  public:
    // Returns what the file is to be opened by. SizesAtTheEdges puts four different pictures under
    // one name, so a later file has to replace an earlier one.
    std::string Put(const std::string& name, const Bytes& bytes) { return dir.Write(name, bytes); }

    // A state after a complete run of an 80 × 60 picture.
    PictureState Loaded() {
        PictureState state;
        LoadAndScalePicture(state, PictureSource::FromPath(Put("earlier.png", OpaquePng(160, 120))),
                            80);
        return state;
    }

    // GoogleTest builds a new fixture for each test, so files of one test are not found by the
    // next.
    TempDir dir;
};

TEST_F(LoadAndScale, EveryRunScalesTheFileAnewWithoutLossFromEarlierRuns) {
    const std::string path = Put("photo.png", OpaquePng(800, 600));
    PictureState state;
    LoadAndScalePicture(state, PictureSource::FromPath(path), 80);
    ASSERT_TRUE(state.displayed);
    EXPECT_TRUE(state.loaded);
    EXPECT_EQ(state.displayed->kind->className, "TPngImage");
    const Raster& small = state.displayed->pixels;
    ASSERT_EQ(small.Width(), 80);
    ASSERT_EQ(small.Height(), 60);
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 80; ++x) {
            // From 800 to 80 columns each result pixel covers ten source pixels, and its centre is
            // column 10x + 5: x = 0 takes column 5, x = 79 takes column 795. Rows work alike.
            ASSERT_EQ(small.At(x, y), GradientAt(10 * x + 5, 10 * y + 5)) << x << "," << y;
        }
    }

    // Runs on the same state on purpose. Were the 80-pixel picture enlarged instead of the file
    // read again, the pixel at (0, 0) would be the source's (5, 5), not the (2, 2) expected below.
    LoadAndScalePicture(state, PictureSource::FromPath(path), 160);
    const Raster& large = state.displayed->pixels;
    ASSERT_EQ(large.Width(), 160);
    ASSERT_EQ(large.Height(), 120);
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 160; ++x) {
            // Each result pixel now covers five source pixels, so the centre is at 5x + 2.5 and
            // the fraction is dropped.
            ASSERT_EQ(large.At(x, y), GradientAt(5 * x + 2, 5 * y + 2)) << x << "," << y;
        }
    }
}

TEST_F(LoadAndScale, SizesAtTheEdges) {
    struct Case {
        const char* name;
        std::uint32_t pw, ph;
        int width;
        int w, h;
    };
    // Height follows width and its fraction is dropped: 80 * 1 / 1000 is 0.08, so no row is left,
    // while 3 × 5 at width 6 gives 10 rows. An empty result still counts as a success, with
    // `loaded` set.
    const Case cases[] = {
        {"width 0 empties the picture", 40, 30, 0, 0, 0},
        {"a wide strip can get no rows", 1000, 1, 80, 80, 0},
        {"enlarging repeats pixels", 3, 5, 6, 6, 10},
        {"same size", 7, 4, 7, 7, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureState state;
        // The name in capitals also shows that the extension is matched without regard to case.
        LoadAndScalePicture(
            state, PictureSource::FromPath(Put("PICTURE.PNG", OpaquePng(c.pw, c.ph))), c.width);
        EXPECT_TRUE(state.loaded);
        ASSERT_TRUE(state.displayed);
        EXPECT_EQ(state.displayed->kind->className, "TPngImage");
        const Raster& r = state.displayed->pixels;
        ASSERT_EQ(r.Width(), c.w);
        ASSERT_EQ(r.Height(), c.h);
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                // Centre sampling in whole numbers. For 3 columns enlarged to 6, x = 1 gives 3 * 3
                // / 12 = 0 and x = 2 gives 5 * 3 / 12 = 1, so columns repeat as 0 0 1 1 2 2. With
                // no columns or no rows the body never runs, so the divisor is never 0.
                const auto sx = static_cast<std::uint32_t>((2 * x + 1) * c.pw / (2 * c.w));
                const auto sy = static_cast<std::uint32_t>((2 * y + 1) * c.ph / (2 * c.h));
                EXPECT_EQ(r.At(x, y), GradientAt(sx, sy));
            }
        }
    }
}

// The path and the error are functions because the temporary folder is known only while the test
// runs, and several messages contain the full path.
struct FailedRead {
    const char* name;
    std::function<std::string(LoadAndScale&)> path;
    int width;
    std::function<Raised(const std::string&)> error;
};

// Reading fails before anything is shown: the earlier picture and `loaded` stay, whether a
// picture was loaded before or not.
TEST_F(LoadAndScale, FailedReadsChangeNothing) {
    // The extension alone chooses the reader: PNG bytes named .gif are refused as an unknown kind,
    // and named .jpg they reach the JPEG reader, which misses its start marker. The last case
    // names a file that does not exist, so getting the width error shows that the width is checked
    // first.
    const FailedRead cases[] = {
        {"unregistered extension", [](auto& t) { return t.Put("x.gif", OpaquePng(2, 2)); }, 80,
         [](auto&) { return Expect<ConversionError>("Unbekannte Bilddateierweiterung (.gif)"); }},
        {"empty name, as for Resize before any load", [](auto&) { return std::string(); }, 80,
         [](auto&) { return Expect<ConversionError>("Unbekannte Bilddateierweiterung (.)"); }},
        {"missing file", [](auto& t) { return (t.dir / "gone.png"); }, 80,
         [](const std::string& p) {
             return Expect<IoError>(Format("Datei %s kann nicht geöffnet werden. %s", p.c_str(),
                                           std::strerror(ENOENT)));
         }},
        {"folder",
         [](auto& t) {
             // The folder has a registered extension, so the kind is accepted and the failure
             // comes from the file itself. It is expected under the same message as a missing
             // file, with the system's text for EISDIR.
             std::filesystem::create_directory(t.dir / "album.png");
             return (t.dir / "album.png");
         },
         80,
         [](const std::string& p) {
             return Expect<IoError>(Format("Datei %s kann nicht geöffnet werden. %s", p.c_str(),
                                           std::strerror(EISDIR)));
         }},
        // A pipe must neither block the open nor reach readers that seek.
        {"pipe",
         [](auto& t) {
             // Nothing opens the writing end of this pipe, so a plain blocking open for reading
             // would wait forever and hang the test.
             const std::string p = (t.dir / "stream.png");
             ::mkfifo(p.c_str(), 0600);
             return p;
         },
         80,
         [](const std::string& p) {
             return Expect<IoError>(Format("Datei %s kann nicht geöffnet werden. %s", p.c_str(),
                                           std::strerror(ESPIPE)));
         }},
        {"png named .jpg", [](auto& t) { return t.Put("photo.jpg", OpaquePng(4, 4)); }, 80,
         [](auto&) { return Expect<DecodeError>(Format("JPEG-Fehler #%d", JERR_NO_SOI)); }},
        {"damaged png",
         [](auto& t) {
             return t.Put("bad.png", ReadFileBytes(TESSARO_TEST_DATA "/bad/png_bad_crc.png"));
         },
         80, [](auto&) { return Expect<DecodeError>("IDAT: CRC error"); }},
        {"negative width, refused before reading", [](auto& t) { return (t.dir / "gone.png"); }, -1,
         [](auto&) { return Expect<Error>("The image width must not be negative."); }},
    };
    for (const FailedRead& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.path(*this);
        PictureState loaded = Loaded();
        // Taken before the failing run, as the reference for the pixels that must still be shown
        // afterwards.
        const Raster before = loaded.displayed->pixels;
        EXPECT_EQ(
            Catch([&] { LoadAndScalePicture(loaded, PictureSource::FromPath(path), c.width); }),
            c.error(path));
        EXPECT_TRUE(loaded.loaded);
        ASSERT_TRUE(loaded.displayed);
        EXPECT_EQ(loaded.displayed->pixels, before);
        EXPECT_EQ(loaded.displayed->kind->className, "TPngImage");

        // The same failure from an empty state must leave it empty: no picture appears and
        // `loaded` stays false.
        PictureState fresh;
        EXPECT_EQ(
            Catch([&] { LoadAndScalePicture(fresh, PictureSource::FromPath(path), c.width); }),
            c.error(path));
        EXPECT_FALSE(fresh.loaded);
        EXPECT_FALSE(fresh.displayed);
    }
}

// The shown size is the picture's own size as read, not the size asked for by `width`. The
// extension in `file` decides which kind the bytes are read as.
struct UnscalablePicture {
    const char* name;
    const char* file;
    Bytes bytes;
    int width;
    Raised error;
    int shownWidth, shownHeight;
};

// The picture was read, so it replaces the earlier one, but unscaled; `loaded` keeps its value.
TEST_F(LoadAndScale, PictureThatCannotBeScaledIsShownUnscaled) {
    // The two empty pictures differ only in the width asked for. The height is width * 5 / 0: at
    // 80 that divides a nonzero number by zero, at 0 it is 0 / 0, and each has its own error text.
    // The tall picture would need 100000 × 100000000 pixels.
    const UnscalablePicture cases[] = {
        {"icon", "logo.ico", Icon(4, 3), 80,
         Expect<ConversionError>("TBitmap kann nicht zu TIcon zugewiesen werden"), 4, 3},
        {"metafile", "plan.wmf", Wmf(96, 48), 80,
         Expect<ConversionError>("TBitmap kann nicht zu TMetafile zugewiesen werden"), 96, 48},
        {"picture without width", "empty.bmp", GradientBmp(0, 5), 80,
         Expect<MathError>("Gleitkommadivision durch Null"), 0, 5},
        {"picture without width at width 0", "empty.bmp", GradientBmp(0, 5), 0,
         Expect<MathError>("Ungültige Gleitkommaoperation"), 0, 5},
        {"raster too large", "tall.png", OpaquePng(1, 1000), 100000,
         Expect<ResourceError>("Systemressourcen erschöpft"), 1, 1000},
    };
    for (const UnscalablePicture& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Put(c.file, c.bytes);
        for (bool loadedBefore : {false, true}) {
            PictureState state = loadedBefore ? Loaded() : PictureState{};
            EXPECT_EQ(
                Catch([&] { LoadAndScalePicture(state, PictureSource::FromPath(path), c.width); }),
                c.error);
            // `loaded` and `displayed` are separate facts: after this failure a fresh state has a
            // picture while `loaded` is still false.
            EXPECT_EQ(state.loaded, loadedBefore);
            ASSERT_TRUE(state.displayed);
            // Proves that the picture shown is the new one, since Loaded leaves a PNG and none of
            // these cases that follow a finished load keep its size.
            EXPECT_EQ(state.displayed->kind->extension, ExtensionOf(path));
            EXPECT_EQ(state.displayed->pixels.Width(), c.shownWidth);
            EXPECT_EQ(state.displayed->pixels.Height(), c.shownHeight);
            // Resize tries the same file again and fails the same way.
            EXPECT_EQ(
                Catch([&] { LoadAndScalePicture(state, PictureSource::FromPath(path), c.width); }),
                c.error);
        }
    }
}

TEST_F(LoadAndScale, IconIsShownWithItsOwnPixelsAndMetafileWhite) {
    PictureState state;
    // Both runs fail to scale, as tested above, so the result of Catch is dropped. What counts is
    // the picture each run leaves in the state.
    Catch([&] {
        LoadAndScalePicture(state, PictureSource::FromPath(Put("logo.ico", Icon(2, 2))), 80);
    });
    EXPECT_EQ(state.displayed->pixels.At(1, 1), MakePixel(0x33, 0x66, 0x99));
    Catch([&] {
        LoadAndScalePicture(state, PictureSource::FromPath(Put("plan.wmf", Wmf(3, 2))), 80);
    });
    // A Raster nobody has drawn on stands for white here and in later tests. A metafile gets its
    // proper size, but its drawing is not rendered.
    EXPECT_EQ(state.displayed->pixels, Raster(3, 2));
}

TEST_F(LoadAndScale, ResizeAfterTheFileIsGoneKeepsTheScaledPicture) {
    const std::string path = Put("photo.png", OpaquePng(40, 30));
    PictureState state;
    LoadAndScalePicture(state, PictureSource::FromPath(path), 20);
    const Raster scaled = state.displayed->pixels;
    std::filesystem::remove(path);
    // The width is the same as in the first run, yet the call still goes to the file and throws.
    // An unchanged width is no reason to skip reading, and what stays is the picture 20 pixels
    // wide, not the original 40.
    EXPECT_THROW(LoadAndScalePicture(state, PictureSource::FromPath(path), 20), IoError);
    EXPECT_TRUE(state.loaded);
    EXPECT_EQ(state.displayed->pixels, scaled);
}

TEST_F(LoadAndScale, TransparentPartsBecomeWhite) {
    // Three RGBA pixels: fully transparent, about half transparent and opaque. The colour 10, 20,
    // 30 behind alpha 0 must not show through.
    const Bytes rgba = {10, 20, 30, 0, 200, 100, 0, 128, 1, 2, 3, 255};
    const std::string path = Put("glass.png", EncodeRgbaPng(3, 1, rgba));
    const Raster expected = [] {
        Raster r(3, 1);
        r.Set(0, 0, kWhite);
        // Alpha 128 over white: 200 * 128 / 255 + 255 * 127 / 255 is 227.4, kept as 227; green 100
        // gives 177 and blue 0 gives 127.
        r.Set(1, 0, MakePixel(227, 177, 127));
        r.Set(2, 0, MakePixel(1, 2, 3));
        return r;
    }();
    // ReadPicture alone already gives the blended pixels, so white is laid under the picture on
    // reading, before scaling. Width 3 keeps the size, which lets all three results be compared
    // with the same raster.
    EXPECT_EQ(ReadPicture(PictureSource::FromPath(path)).pixels, expected);
    PictureState state;
    LoadAndScalePicture(state, PictureSource::FromPath(path), 3);
    EXPECT_EQ(state.displayed->pixels, expected);
    EXPECT_EQ(LoadCentreSampled(PictureSource::FromPath(path), RasterShape{3}), expected);
}

TEST_F(LoadAndScale, OnlyMetafilesRefuseToBeCopiedForSaving) {
    const DisplayedPicture icon = ReadPicture(PictureSource::FromPath(Put("logo.ico", Icon(2, 2))));
    EXPECT_EQ(CopyPictureToRaster(icon), icon.pixels);
    const DisplayedPicture png =
        ReadPicture(PictureSource::FromPath(Put("p.png", OpaquePng(3, 2))));
    EXPECT_EQ(CopyPictureToRaster(png), png.pixels);
    // Copying goes the other way from scaling, so the error names the classes in reverse order:
    // TMetafile to TBitmap. An icon refuses only the scaling direction, and its copy above
    // succeeds.
    const DisplayedPicture wmf = ReadPicture(PictureSource::FromPath(Put("plan.wmf", Wmf(3, 2))));
    EXPECT_EQ(Catch([&] { CopyPictureToRaster(wmf); }),
              Expect<ConversionError>("TMetafile kann nicht zu TBitmap zugewiesen werden"));
}

// ---- the converter's road -----------------------------------------------------------------

struct FastCase {
    const char* file;
    Bytes bytes;
};

std::vector<FastCase> EveryKind() {
    // Both sides are odd, so with chroma halved in both directions the last column and row have no
    // partner, and none of the smaller widths tested divides the height evenly except by chance of
    // rounding.
    const std::uint32_t w = 301;
    const std::uint32_t h = 203;
    JpegRecipe chroma420{w, h, 3, GradientRgb(w, h), 85};
    // Two luma samples to one chroma sample, across and down.
    chroma420.lumaH = chroma420.lumaV = 2;
    JpegRecipe progressive = chroma420;
    progressive.progressive = true;
    JpegRecipe grey{w, h, 1, GradientRgb(w, h, 1), 85};
    Bytes translucent = GradientRgb(w, h, 4);
    for (std::size_t i = 3; i < translucent.size(); i += 4) {
        // The alpha bytes start at 21 and step by 28, wrapping at 256. They run through 64 values
        // from 1 to 253, so no pixel is fully transparent or fully opaque and each one has to be
        // blended.
        translucent[i] = static_cast<std::uint8_t>(i * 7);
    }
    return {
        {"a.png", OpaquePng(w, h)},
        {"interlaced.png", OpaquePng(w, h, true)},
        {"alpha.png", EncodeRgbaPng(w, h, translucent)},
        {"c420.jpg", EncodeJpeg(chroma420)},
        {"progressive.jpeg", EncodeJpeg(progressive)},
        {"grey.JPG", EncodeJpeg(grey)},
        {"upside-down.tif", EncodeTiff({w, h, 3, false, 4, 7, 0, 1, GradientRgb(w, h)})},
        {"tiles.tiff", EncodeTiff({w, h, 3, false, 1, 0, 32, 1, GradientRgb(w, h)})},
        {"b.bmp", GradientBmp(static_cast<std::int32_t>(w), static_cast<std::int32_t>(h))},
    };
}

// The converter must print exactly what the desktop program would display, except where the
// picture comes to less than a row at that width (301 × 203 at width 1): the window shows no
// row, the converter's document the one line its manual promises, the window's picture scaled
// to one row.
TEST_F(LoadAndScale, FastPathGivesTheDisplayedRaster) {
    for (const FastCase& c : EveryKind()) {
        const std::string path = Put(c.file, c.bytes);
        // The widths cover an empty result, less than one row, strong reduction, one pixel short
        // of the original, the original size and enlarging.
        for (int width : {0, 1, 7, 80, 300, 301, 450}) {
            SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(width));
            PictureState state;
            LoadAndScalePicture(state, PictureSource::FromPath(path), width);
            Raster displayed = state.displayed->pixels;
            // At width 1 the height is 203 / 301, which drops to 0. Only then is the expectation
            // replaced by a single row scaled from the whole picture; at width 0 both roads give
            // the empty raster.
            if (displayed.Height() == 0 && width > 0) {
                displayed = Raster(width, 1);
                ScaleNearest(ReadPicture(PictureSource::FromPath(path)).pixels, displayed);
            }
            ASSERT_EQ(LoadCentreSampled(PictureSource::FromPath(path), RasterShape{width}),
                      displayed);

            std::FILE* file = std::fopen(path.c_str(), "rb");
            ASSERT_NE(file, nullptr);
            // An open file brings no name, so its extension is passed along. The file stays with
            // the caller, which closes it after the call.
            const Raster viaFile = LoadCentreSampled(
                PictureSource::FromOpenFile(file, ExtensionOf(path)), RasterShape{width});
            std::fclose(file);
            ASSERT_EQ(viaFile, displayed);
        }
    }
}

// Every front door takes its picture the same way: from a path or from a file already open, it
// refuses a negative width before the kind, and an unknown kind before touching the file.
TEST_F(LoadAndScale, EveryDoorRefusesInOneOrder) {
    const std::string png = Put("real.png", OpaquePng(4, 4));
    const FilePtr open(std::fopen(png.c_str(), "rb"));
    ASSERT_NE(open, nullptr);
    const std::string missing = dir / "gone.png";
    const Raised negative = Expect<Error>("The image width must not be negative.");
    const Raised gif = Expect<ConversionError>("Unbekannte Bilddateierweiterung (.gif)");
    // Several cases carry two faults at once, and the error expected shows which check comes
    // first. gone.gif with width -1 is wrong in width, kind and file; with width 80 it is wrong in
    // kind and file.
    const struct {
        const char* name;
        PictureSource source;
        int width;
        Raised error;
    } cases[] = {
        {"width before kind", PictureSource::FromPath(dir / "gone.gif"), -1, negative},
        {"width before kind, open", PictureSource::FromOpenFile(open.get(), "gif"), -1, negative},
        {"kind before file", PictureSource::FromPath(dir / "gone.gif"), 80, gif},
        {"kind of an open file", PictureSource::FromOpenFile(open.get(), "gif"), 80, gif},
        {"no extension", PictureSource::FromPath(dir / "gone"), 80,
         Expect<ConversionError>("Unbekannte Bilddateierweiterung (.)")},
        {"missing file", PictureSource::FromPath(missing), 80,
         Expect<IoError>(Format("Datei %s kann nicht geöffnet werden. %s", missing.c_str(),
                                std::strerror(ENOENT)))},
        {"open file read as its extension says", PictureSource::FromOpenFile(open.get(), "JPG"), 80,
         Expect<DecodeError>(Format("JPEG-Fehler #%d", JERR_NO_SOI))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto from = [&](const std::function<void()>& door) {
            // The three doors share one open file, and a door that reads moves its position. Going
            // back to the start gives each the same bytes.
            std::rewind(open.get());
            return Catch(door);
        };
        PictureState state;
        EXPECT_EQ(from([&] { LoadAndScalePicture(state, c.source, c.width); }), c.error);
        EXPECT_EQ(from([&] { LoadCentreSampled(c.source, RasterShape{c.width}); }), c.error);
        EXPECT_EQ(from([&] { LoadAreaSampled(c.source, RasterShape{c.width}, {2, 2}); }), c.error);
    }
}

// The expected errors are not written out. Whatever the state's road raises is the measure, in
// type and text, for the converter's road.
TEST_F(LoadAndScale, FastPathFailsTheSameWay) {
    const struct {
        const char* file;
        Bytes bytes;
        int width;
    } cases[] = {
        {"logo.ico", Icon(4, 3), 80},
        {"plan.emf.wmf", Wmf(5, 5), 80},
        {"photo.jpg", OpaquePng(4, 4), 80},
        {"x.gif", OpaquePng(4, 4), 80},
        {"empty.bmp", GradientBmp(0, 5), 80},
        {"empty.bmp", GradientBmp(0, 5), 0},
        {"tall.png", OpaquePng(1, 1000), 100000},
        {"fine.png", OpaquePng(4, 4), -3},
        {"bad.png", ReadFileBytes(TESSARO_TEST_DATA "/bad/png_bad_crc.png"), 80},
        // Damage in the pixels is reported before a size that cannot be scaled.
        {"bad.png", ReadFileBytes(TESSARO_TEST_DATA "/bad/png_bad_crc.png"), 1 << 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.width));
        const std::string path = Put(c.file, c.bytes);
        PictureState state;
        const Raised slow =
            Catch([&] { LoadAndScalePicture(state, PictureSource::FromPath(path), c.width); });
        // Without this check a case that no longer fails on either road would compare "nothing"
        // with "nothing" and pass.
        ASSERT_NE(slow.type, "nothing");
        EXPECT_EQ(
            Catch([&] { LoadCentreSampled(PictureSource::FromPath(path), RasterShape{c.width}); }),
            slow);
    }
    // What the window raises for an empty name and for a missing file is fixed in
    // FailedReadsChangeNothing, so only the agreement is tested here.
    for (const std::string& path : {std::string(), (dir / "gone.png")}) {
        PictureState state;
        EXPECT_EQ(Catch([&] { LoadCentreSampled(PictureSource::FromPath(path), RasterShape{80}); }),
                  Catch([&] { LoadAndScalePicture(state, PictureSource::FromPath(path), 80); }));
    }
}

// A picture far larger than the result: the converter's road decodes only the rows it keeps
// and still agrees with the whole decode.
TEST_F(LoadAndScale, FastPathOnALargeJpeg) {
    const std::uint32_t w = 1200;
    const std::uint32_t h = 1600;
    JpegRecipe recipe{w, h, 3, GradientRgb(w, h), 80};
    recipe.lumaH = recipe.lumaV = 2;
    const std::string path = Put("large.jpg", EncodeJpeg(recipe));
    PictureState state;
    LoadAndScalePicture(state, PictureSource::FromPath(path), 80);
    // 80 * 1600 / 1200 is 106.67 and the fraction is dropped. Fixing the height here keeps the
    // comparison below from passing on two equally wrong sizes.
    EXPECT_EQ(state.displayed->pixels.Height(), 106);
    EXPECT_EQ(LoadCentreSampled(PictureSource::FromPath(path), RasterShape{80}),
              state.displayed->pixels);
}

// ---- the converter's own rules -------------------------------------------------------------

// The window keeps its nine kinds; only the converter reads GIF and WebP.
TEST_F(LoadAndScale, OnlyTheConverterReadsGifAndWebp) {
    const Bytes white = {255, 255, 255, 255};
    // The single pixel has index 1, the second palette entry, which is white like the WebP pixel.
    // Both files can therefore be compared with the same raster below.
    const std::string gif = Put(
        "a.gif", EncodeGif({1, 1, {0, 0, 0, 255, 255, 255}, {{0, 0, 1, 1, false, {}, {1}, -1}}}));
    const std::string webp = Put("a.WEBP", EncodeWebpLossless(1, 1, white));
    for (const std::string& path : {gif, webp}) {
        SCOPED_TRACE(path);
        PictureState state;
        const Raised window =
            Catch([&] { LoadAndScalePicture(state, PictureSource::FromPath(path), 4); });
        EXPECT_EQ(window.type, typeid(ConversionError).name());
        // Only the start of the message is compared, because the extension that follows differs
        // between the two files; rfind from position 0 finds the text at the very beginning or not
        // at all.
        EXPECT_EQ(window.text.rfind("Unbekannte Bilddateierweiterung (.", 0), 0u) << window.text;
        // Called without rules, LoadCentreSampled keeps to the window's kinds. GIF and WebP open
        // up only when kConverterRules is passed.
        EXPECT_EQ(Catch([&] { LoadCentreSampled(PictureSource::FromPath(path), RasterShape{4}); }),
                  window);
        EXPECT_EQ(
            LoadCentreSampled(PictureSource::FromPath(path), RasterShape{4}, {}, kConverterRules),
            Raster(4, 4));
    }
}

// Transparency and the screen around a GIF frame come out white, as the window shows any
// transparent picture; the scaling samples pixel centres like every other kind.
TEST_F(LoadAndScale, ConverterLaysGifAndWebpOverWhite) {
    const Bytes palette = {200, 0, 0, 0, 0, 200, 9, 9, 9, 1, 1, 1};
    // A 2 × 2 frame placed at column 1 of a 4 × 2 screen. Index 2 is its transparent entry, so the
    // frame's lower left pixel must come out white, not as the dark 9, 9, 9. Columns 0 and 3 lie
    // outside the frame.
    GifFrame frame{1, 0, 2, 2, true, {}, {0, 1, 2, 0}, 2};
    const std::string gif = Put("frame.gif", EncodeGif({4, 2, palette, {frame}}));
    const Raster fromGif =
        LoadCentreSampled(PictureSource::FromPath(gif), RasterShape{4}, {}, kConverterRules);
    Raster expected(4, 2);
    expected.Set(1, 0, MakePixel(200, 0, 0));
    expected.Set(2, 0, MakePixel(0, 0, 200));
    expected.Set(2, 1, MakePixel(200, 0, 0));
    EXPECT_EQ(fromGif, expected);

    // The same three pixels as in TransparentPartsBecomeWhite, so a WebP has to blend to the same
    // numbers as a PNG. Lossless coding makes an exact comparison possible.
    const Bytes rgba = {10, 20, 30, 0, 200, 100, 0, 128, 1, 2, 3, 255};
    const std::string webp = Put("glass.webp", EncodeWebpLossless(3, 1, rgba));
    Raster glass(3, 1);
    glass.Set(1, 0, MakePixel(227, 177, 127));
    glass.Set(2, 0, MakePixel(1, 2, 3));
    EXPECT_EQ(LoadCentreSampled(PictureSource::FromPath(webp), RasterShape{3}, {}, kConverterRules),
              glass);

    // Doubling the width samples every pixel twice.
    const Raster wide =
        LoadCentreSampled(PictureSource::FromPath(webp), RasterShape{6}, {}, kConverterRules);
    ASSERT_EQ(wide.Width(), 6);
    for (int x = 0; x < 6; ++x) EXPECT_EQ(wide.At(x, 0), glass.At(x / 2, 0)) << x;
}

// The window shows an icon unscaled; the converter scales it like any picture. Metafiles it
// still cannot render.
TEST_F(LoadAndScale, ConverterScalesIconsButNotMetafiles) {
    const std::string icon = Put("logo.ico", Icon(4, 2));
    PictureState state;
    EXPECT_EQ(Catch([&] { LoadAndScalePicture(state, PictureSource::FromPath(icon), 8); }),
              Expect<ConversionError>("TBitmap kann nicht zu TIcon zugewiesen werden"));
    EXPECT_EQ(state.displayed->pixels.Width(), 4) << "the window shows the icon unscaled";
    EXPECT_EQ(Catch([&] { LoadCentreSampled(PictureSource::FromPath(icon), RasterShape{8}); }),
              Expect<ConversionError>("TBitmap kann nicht zu TIcon zugewiesen werden"));

    const Raster scaled =
        LoadCentreSampled(PictureSource::FromPath(icon), RasterShape{8}, {}, kConverterRules);
    Raster blue(8, 4);
    // The 4 × 2 icon doubles to 8 × 4.
    blue.Fill(MakePixel(0x33, 0x66, 0x99));
    EXPECT_EQ(scaled, blue);

    const std::string wmf = Put("plan.wmf", Wmf(3, 2));
    // Catch keeps only the type and text of an error. The reason and subject are checked here, so
    // the exception itself is needed.
    try {
        LoadCentreSampled(PictureSource::FromPath(wmf), RasterShape{8}, {}, kConverterRules);
        ADD_FAILURE() << "a metafile was rendered";
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.Reason(), ErrorReason::CannotScaleKind);
        EXPECT_EQ(e.Subject(), "wmf");
    }
}

}  // namespace
}  // namespace tessaro::test
