/*
 * Writes a picture as an HTML page of characters: a fixed prologue, one encoded line per picture
 * row, and a matching epilogue, all through one DocumentStream. WriteHtmlDocument writes to a file
 * already open with a finished ramp, while SaveAsciiGraphic creates the file, builds the ramp,
 * fetches the picture, closes the file and hands it to the opener.
 */
#include "engine/HtmlDocument.h"

#include <array>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <new>
#include <string_view>
#include <system_error>

#include "base/Error.h"
#include "base/File.h"
#include "base/Format.h"
#include "engine/DocumentStream.h"
#include "engine/RowEncoder.h"

namespace tessaro {
namespace {

constexpr std::array<std::string_view, 5> kPrologue = {
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" "
    "\"http://www.w3.org/TR/html4/strict.dtd\">",
    "<html>", "<body>", "<pre>", "<code>"};
// Closes the prologue's elements in reverse order, so the two lists must change together.
constexpr std::array<std::string_view, 4> kEpilogue = {"</code>", "</pre>", "</body>", "</html>"};

template <std::size_t N>
void WriteLines(DocumentStream& stream, const std::array<std::string_view, N>& lines) {
    for (std::string_view line : lines) stream.Line(line);
}

void WriteRows(DocumentStream& stream, const Raster& picture, const GlyphRamp& ramp,
               DocumentMode mode) {
    const EncodedRamp encoded(ramp);
    // Covers the whole loop, since a row's text can outgrow memory at any row; callers then see
    // the engine's own error type.
    try {
        for (int y = 0; y < picture.Height(); ++y) {
            EncodeRow(picture, y, encoded, mode, stream.Pending());
            stream.EndLine();
        }
    } catch (const std::bad_alloc&) {
        throw ResourceError();
    }
}

FilePtr CreateFile(const std::string& path) {
    // Cleared first so that a failure which sets no errno is seen as 0 and reported as EIO, not as
    // some older error.
    errno = 0;
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        const int error = errno != 0 ? errno : EIO;
        throw IoError(Format("Datei %s kann nicht erstellt werden. %s", path.c_str(),
                             SystemMessage(error).c_str()),
                      {ErrorReason::CannotCreate, path, error, {}});
    }
    return file;
}

std::string AbsolutePath(const std::string& path) {
    // The overload with an error code reports failure without throwing a filesystem error; an
    // empty result falls back to the path as given.
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    return absolute.empty() ? path : absolute.lexically_normal().string();
}

}  // namespace

void WriteHtmlDocument(std::FILE* out, const Raster& picture, const GlyphRamp& ramp,
                       DocumentMode mode, const std::string& name) {
    DocumentStream stream(out, name);
    WriteLines(stream, kPrologue);
    WriteRows(stream, picture, ramp, mode);
    WriteLines(stream, kEpilogue);
    stream.Flush();
}

void SaveAsciiGraphic(const std::string& fileName, DocumentMode mode,
                      const std::function<Raster()>& copyPicture, GlyphSource& glyphs,
                      DocumentOpener& opener, std::optional<std::uint64_t> seed) {
    FilePtr file = CreateFile(fileName);
    DocumentStream stream(file.get(), fileName);
    WriteLines(stream, kPrologue);
    // The prologue reaches the file before anything else can fail, so a failed save always
    // leaves a recognisable start of a document.
    stream.Flush();
    // A seed given by the caller, even 0, is used as it is, which makes the choice of letters
    // repeatable.
    const GlyphRamp ramp = BuildGlyphRamp(mode, glyphs, seed ? *seed : FreshRampSeed());
    {
        // The block frees the picture copy before the file is closed and the opener runs.
        const Raster picture = copyPicture();
        WriteRows(stream, picture, ramp, mode);
    }
    WriteLines(stream, kEpilogue);
    stream.Flush();
    // Closing comes before opening, so the opener gets a finished file, and an error thrown here
    // keeps it from running.
    CloseWrittenFile(std::move(file), fileName);
    opener.Open(AbsolutePath(fileName));
}

}  // namespace tessaro
