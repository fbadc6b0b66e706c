/*
 * Checks the English sentences that DescribeForConverter builds from an error, and that the errors
 * keep their own message next to those sentences. Two tests are tables: a row pairs a hand-made
 * error with the exact sentence expected. The budget test builds its errors by hand too, from a
 * needed amount and a limit. The last test instead provokes real failures through
 * LoadCentreSampled and inspects the caught exceptions, so it ties the reasons used in the tables
 * to what the readers raise.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "base/Error.h"
#include "cli/Describe.h"
#include "intake/BudgetError.h"
#include "intake/Intake.h"
#include "intake/ReaderModules.h"

namespace tessaro::cli {
namespace {

// The converter words each reason in English from the error's fields; the desktop program's
// text (what()) stays untouched beside it.
TEST(DescribeForConverter, WordsEachReasonInEnglish) {
    // The error field is a plain Error, so a row built from IoError or DecodeError loses its
    // derived type and the wording can rest only on what the base keeps. The details run reason,
    // path, system error number, subject, then extras such as the 12 of "12-bit". An empty path
    // with CannotWrite reads as standard output. An error given a message but no reason comes back
    // as that message, as the "standard input is empty" row shows.
    const struct {
        Error error;
        const char* expected;
    } cases[] = {
        {ConversionError("Unbekannte Bilddateierweiterung (.xcf)",
                         {ErrorReason::UnknownExtension, {}, 0, "xcf"}),
         "unsupported picture type .xcf (supported: png, jpg, jpeg, bmp, tif, tiff, ico, emf, "
         "wmf, gif, webp)"},
        {ConversionError("x", {ErrorReason::MissingExtension, "photo", 0, {}}),
         "the name has no extension, so the kind of picture is unknown (png, jpg, jpeg, bmp, "
         "tif, tiff, ico, emf, wmf, gif or webp)"},
        {IoError("Datei /a.png kann nicht geöffnet werden. No such file or directory",
                 {ErrorReason::CannotOpen, "a.png", ENOENT, {}}),
         "cannot be opened: No such file or directory"},
        {IoError("x", {ErrorReason::CannotCreate, "out/a.html", EACCES, {}}),
         "cannot create out/a.html: Permission denied"},
        {IoError("x", {ErrorReason::CannotWrite, "", ENOSPC, {}}),
         "cannot write standard output: No space left on device"},
        {IoError("x", {ErrorReason::CannotWrite, "/dev/full", ENOSPC, {}}),
         "cannot write /dev/full: No space left on device"},
        {IoError("x", {ErrorReason::CannotClose, "a.html", EIO, {}}),
         "cannot close a.html: Input/output error"},
        {DecodeError("Bitmap ist ungültig", {ErrorReason::DamagedPicture, {}, 0, "bmp"}),
         "damaged BMP picture (or not one at all)"},
        {DecodeError("12-Bit-JPEG-Grafiken werden nicht unterstützt",
                     {ErrorReason::UnsupportedDepth, {}, 0, "JPEG", 12, 0}),
         "12-bit JPEG pictures are not supported"},
        {DecodeError("Image too large to decode", {ErrorReason::PictureTooLarge, {}, 0, {}}),
         "picture too large: more than 268435456 pixels"},
        {ResourceError(), "not enough memory for this picture"},
        {ConversionError("TBitmap kann nicht zu TIcon zugewiesen werden",
                         {ErrorReason::CannotScaleKind, {}, 0, "ico"}),
         "icons (.ico) cannot be scaled"},
        {ConversionError("x", {ErrorReason::CannotScaleKind, {}, 0, "wmf"}),
         "vector metafiles (.wmf) cannot be rendered"},
        {DecodeError("x", {ErrorReason::DamagedPicture, {}, 0, "webp"}),
         "damaged WEBP picture (or not one at all)"},
        {ConversionError("TMetafile kann nicht zu TBitmap zugewiesen werden",
                         {ErrorReason::CannotCopyKind, {}, 0, "emf"}),
         "metafiles (.emf) cannot be converted to pixels"},
        {Error("The image width must not be negative.", {ErrorReason::NegativeWidth, {}, 0, {}}),
         "the width must not be negative"},
        {MathError("Gleitkommadivision durch Null", {ErrorReason::DivisionByZero, {}, 0, {}}),
         "the picture has no columns, so its height cannot be computed"},
        {Error("No Courier font found", {ErrorReason::NoFont, {}, 0, {}}), "No Courier font found"},
        {IoError("standard input is empty"), "standard input is empty"},
        {Error("x", {ErrorReason::FontNotEmbedded, "/f/K.ttf", 0, "Kept", 0, 0, {}, "licence"}),
         "the font Kept (/f/K.ttf) may not be embedded: its licence forbids it; the page names "
         "it instead"},
        {Error("x", {ErrorReason::FontNotEmbedded, "/f/C.otf", 0, "Curvy", 0, 0, {}, "cff"}),
         "the font Curvy (/f/C.otf) is not embedded: its outlines are CFF, which are not fitted "
         "to the page's cells; the page names it instead"},
        {Error("x", {ErrorReason::FontNotEmbedded, "/f/G.ttf", ENOENT, "Gone"}),
         "the font /f/G.ttf cannot be embedded: No such file or directory; the page names it "
         "instead"},
        {Error("x", {ErrorReason::FontNotEmbedded, "/f/D.ttf", 0, "Damaged"}),
         "the font /f/D.ttf cannot be embedded: it is damaged or no font; the page names it "
         "instead"},
        {Error("x", {ErrorReason::FontNotEmbedded, "", ENOENT, ""}),
         "no monospace font to embed in the page: fontconfig offers none; the page names one "
         "instead"},
    };
    // For FontNotEmbedded the last string decides first: "licence" and "cff" have sentences of
    // their own. Without it, ENOENT gives the system's text, zero gives "damaged or no font", and
    // an empty path means that no font was found at all.
    for (const auto& c : cases) {
        // The message is printed on failure to help find the row; many rows share "x", so there
        // the expected sentence is what tells them apart.
        EXPECT_EQ(DescribeForConverter(c.error), c.expected) << c.error.what();
    }
}

// A kind whose decoder module cannot be had: the loader's own reason, that the module reads
// another kind, or that it was made by another build. The kind is named as the README names it,
// whichever of its extensions the picture had.
TEST(DescribeForConverter, AMissingDecoderSaysWhichAndWhy) {
    // The reference in the return type is spelled out because a deduced one would drop it and
    // return a copy of the kind's entry.
    const auto kind = [](const char* extension) -> const PictureKindInfo& {
        return RequireKind(extension, KindSet::Converter);
    };
    // Here the rows keep the full ReaderModuleError. The third argument selects the sentence: a
    // text is the loader's reason, an empty text means another build, and a PictureKind is the
    // kind the module really holds. The loader's text already begins with the module's path, so
    // that sentence does not add it again; the other two take the path from the second argument.
    const struct {
        ReaderModuleError error;
        const char* expected;
    } cases[] = {
        {{kind("gif"), "/m/tessaro-gif.so", "/m/tessaro-gif.so: cannot open shared object file"},
         "the GIF decoder is not available: /m/tessaro-gif.so: cannot open shared object file"},
        {{kind("gif"), "/m/tessaro-gif.so", ""},
         "the GIF decoder is not available: /m/tessaro-gif.so belongs to another build"},
        {{kind("tif"), "/m/tessaro-tiff.so", "/m/tessaro-tiff.so: not a regular file"},
         "the TIFF decoder is not available: /m/tessaro-tiff.so: not a regular file"},
        {{kind("tif"), "/m/tessaro-tiff.so", PictureKind::Gif},
         "the TIFF decoder is not available: /m/tessaro-tiff.so holds the GIF decoder"},
        {{kind("webp"), "/m/tessaro-webp.so", PictureKind::Tiff},
         "the WebP decoder is not available: /m/tessaro-webp.so holds the TIFF decoder"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DescribeForConverter(c.error), c.expected) << c.error.what();
    }
}

TEST(DescribeForConverter, BudgetErrorsSayHowToRaiseTheLimit) {
    // The needed amount comes first, then the limit, both in bytes: shifting by 20 multiplies by
    // 1048576, so 300 becomes 314572800, which the sentence must turn back into 300 MiB.
    const BudgetError memory(ErrorReason::MemoryBudgetOver, std::uint64_t{300} << 20,
                             std::uint64_t{256} << 20);
    // Wrapping the constant in a string makes this compare characters, not pointers. The message
    // stays the general out-of-memory text, without the amounts.
    EXPECT_EQ(memory.what(), std::string(ResourceError::kText));
    EXPECT_EQ(DescribeForConverter(memory),
              "picture needs 300 MiB of working memory, over the limit of 256 MiB (raise it "
              "with --memory-limit)");
    // A need of 10 against a limit of 5 is enough to build the error. Only a fragment of its
    // sentence is checked, so the rest can be reworded without touching this test.
    const BudgetError scans(ErrorReason::ScanBudgetOver, 10, 5);
    EXPECT_EQ(scans.Reason(), ErrorReason::ScanBudgetOver);
    EXPECT_NE(DescribeForConverter(scans).find("too much decoding work"), std::string::npos);
}

// The errors the readers raise keep the desktop program's words and carry the reason the
// converter words its own text from.
TEST(DescribeForConverter, IntakeErrorsCarryTheirReasons) {
    // FAIL returns from the test, so a load that wrongly succeeds also skips the second block. An
    // exception of another type passes the catch and is reported by GoogleTest as a failure.
    try {
        LoadCentreSampled(PictureSource::FromPath("/nonexistent/picture.png"), RasterShape{10});
        FAIL() << "read a missing file";
    } catch (const IoError& e) {
        EXPECT_EQ(e.Reason(), ErrorReason::CannotOpen);
        // The system's error number must survive beside the reason, since the converter's sentence
        // takes its "No such file or directory" from it.
        EXPECT_EQ(e.SystemError(), ENOENT);
        EXPECT_EQ(std::string(e.what()),
                  "Datei /nonexistent/picture.png kann nicht geöffnet werden. No such file or "
                  "directory");
    }
    try {
        // Nothing here creates photo.xcf, yet the error expected is about its extension. The kind
        // must therefore be settled before the file is opened; the other order would raise an
        // IoError that this catch does not take.
        LoadCentreSampled(PictureSource::FromPath("photo.xcf"), RasterShape{10});
        FAIL() << "read an unknown kind";
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.Reason(), ErrorReason::UnknownExtension);
        // The subject is the bare extension; the dot and brackets belong to the message.
        EXPECT_EQ(e.Subject(), "xcf");
        EXPECT_EQ(std::string(e.what()), "Unbekannte Bilddateierweiterung (.xcf)");
    }
}

}  // namespace
}  // namespace tessaro::cli
