/*
 * Pins the table that leads from a file extension to a picture kind, and the factory that makes a
 * reader from a table entry. An extension goes through FindKind or RequireKind to a
 * PictureKindInfo, and MakeReader turns that into a reader whose dynamic type is compared. The
 * default set is the window's; KindSet::Converter holds two kinds more. The expected values are
 * written out here, so a changed order, name or reader shows up as a failure.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "intake/KindTable.h"
#include "intake/ReaderFactory.h"
#include "intake/gif/GifReader.h"
#include "intake/readers/BmpReader.h"
#include "intake/readers/IcoReader.h"
#include "intake/readers/JpegReader.h"
#include "intake/readers/MetafileReader.h"
#include "intake/readers/PngReader.h"
#include "intake/tiff/TiffReader.h"
#include "intake/webp/WebpReader.h"

namespace tessaro {
namespace {

// The dialog lists the kinds last registered first, after the "Alle" entry.
TEST(PictureKinds, OpenDialogFiltersFollowTheRegistrationOrder) {
    const std::vector<std::string> expected = {
        "Alle (*.png;*.jpg;*.jpeg;*.bmp;*.tif;*.tiff;*.ico;*.emf;*.wmf)",
        "Portable Network Graphics (*.png)",
        "JPEG-Grafikdatei (*.jpg)",
        "JPEG-Grafikdatei (*.jpeg)",
        "Bitmaps (*.bmp)",
        "TIFF-Grafiken (*.tif)",
        "TIFF-Grafiken (*.tiff)",
        "Symbole (*.ico)",
        "Erweiterte Metadateien (*.emf)",
        "Metadateien (*.wmf)",
    };
    EXPECT_EQ(OpenDialogFilters(), expected);
    // One less than the ten filters, since "Alle" is no kind. An extension counts as an entry of
    // its own: jpg and jpeg are two.
    EXPECT_EQ(RegisteredKinds().size(), 9u);
}

// Besides mixed case, this tries near misses: a leading dot, a trailing space, a shortened and a
// lengthened extension. Each must find nothing, so a match on a prefix would fail here.
TEST(PictureKinds, LookupIgnoresCaseAndNothingElse) {
    struct Case {
        const char* extension;
        const char* className;  // nullptr: no kind
    };
    const Case cases[] = {
        {"png", "TPngImage"},  {"PNG", "TPngImage"}, {"Jpg", "TJPEGImage"}, {"JPEG", "TJPEGImage"},
        {"TiFf", "TWICImage"}, {"tif", "TWICImage"}, {"BMP", "TBitmap"},    {"ico", "TIcon"},
        {"EMF", "TMetafile"},  {"wmf", "TMetafile"}, {"gif", nullptr},      {"", nullptr},
        {".png", nullptr},     {"pn", nullptr},      {"pngx", nullptr},     {"png ", nullptr},
        {"jpe", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        const PictureKindInfo* kind = FindKind(c.extension);
        if (c.className == nullptr) {
            EXPECT_EQ(kind, nullptr);
        } else {
            // Must be an ASSERT, as the lines below dereference the pointer.
            ASSERT_NE(kind, nullptr);
            EXPECT_EQ(kind->className, c.className);
            EXPECT_NE(MakeReader(*kind), nullptr);
        }
    }
}

TEST(PictureKinds, OnlyPictureKindsWithPixelsTakeTheScaledRaster) {
    for (const PictureKindInfo& kind : RegisteredKinds()) {
        SCOPED_TRACE(std::string(kind.extension));
        // Icons count here along with metafiles, so ico, emf and wmf are the entries expected to
        // refuse the raster.
        const bool vector = kind.kind == PictureKind::Metafile || kind.kind == PictureKind::Icon;
        EXPECT_EQ(kind.takesRaster, !vector);
    }
}

TEST(PictureKinds, EachExtensionGetsItsReader) {
    struct Case {
        const char* extension;
        // A reference, because type_info cannot be copied; what typeid yields lives as long as the
        // program.
        const std::type_info& reader;
    };
    const Case cases[] = {
        {"png", typeid(PngReader)},      {"jpg", typeid(JpegReader)},
        {"jpeg", typeid(JpegReader)},    {"tif", typeid(TiffReader)},
        {"tiff", typeid(TiffReader)},    {"bmp", typeid(BmpReader)},
        {"ico", typeid(IcoReader)},      {"wmf", typeid(MetafileReader)},
        {"emf", typeid(MetafileReader)},
    };
    for (const Case& c : cases) {
        const auto reader = MakeReader(RequireKind(c.extension));
        ASSERT_NE(reader, nullptr) << c.extension;
        // typeid of the dereferenced pointer gives the reader's actual class, not the base it is
        // held by.
        EXPECT_EQ(typeid(*reader), c.reader) << c.extension;
    }
}

// The converter knows the window's kinds, in the same order, and GIF and WebP besides; the
// window's open dialog and lookups stay as they are (tested above).
TEST(PictureKinds, TheConverterAddsGifAndWebp) {
    const auto window = RegisteredKinds();
    const auto converter = RegisteredKinds(KindSet::Converter);
    // The loop's index arithmetic rests on this size, so a mismatch ends the test.
    ASSERT_EQ(converter.size(), window.size() + 2);
    for (std::size_t i = 0; i < window.size(); ++i) {
        // Compares addresses, not contents: the window's entries must be the very tail of the
        // converter's list. With 9 and 11 entries, converter[2] is window[0], and the two added
        // kinds come first.
        EXPECT_EQ(&converter[converter.size() - window.size() + i], &window[i]);
    }
    struct Case {
        const char* extension;
        const std::type_info& reader;
    };
    const Case cases[] = {{"gif", typeid(GifReader)},
                          {"GIF", typeid(GifReader)},
                          {"webp", typeid(WebpReader)},
                          {"WebP", typeid(WebpReader)},
                          {"png", typeid(PngReader)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        const PictureKindInfo* kind = FindKind(c.extension, KindSet::Converter);
        ASSERT_NE(kind, nullptr);
        EXPECT_TRUE(kind->takesRaster);
        const auto reader = MakeReader(*kind);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(typeid(*reader), c.reader);
        // The default set must know png but neither gif nor webp, in whatever case they are
        // written.
        EXPECT_EQ(FindKind(c.extension) == nullptr, std::string_view(c.extension) != "png");
    }
    EXPECT_EQ(FindKind("gi", KindSet::Converter), nullptr);
}

}  // namespace
}  // namespace tessaro
