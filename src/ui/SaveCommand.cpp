/*
 * Writes a picture as an HTML document to a file and then has it opened. SaveAsciiGraphic runs the
 * steps in a fixed order, and each failure leaves as an exception that skips the rest. The file
 * handle is owned throughout, so it is also closed on those early exits.
 */
#include "ui/SaveCommand.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/DocumentStream.h"
#include "engine/Error.h"
#include "engine/GlyphRamp.h"
#include "engine/HtmlDocument.h"

namespace tessaro {
namespace {

std::string SystemMessage(int error) {
    return std::generic_category().message(error);
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr CreateFile(const std::string& path) {
    // errno is cleared first, so a value left by an earlier call is not reported as the cause; if
    // fopen sets none, EIO stands in.
    errno = 0;
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        const int error = errno != 0 ? errno : EIO;
        throw IoError(Format("Datei %s kann nicht erstellt werden. %s", path.c_str(),
                             SystemMessage(error).c_str()));
    }
    return file;
}

void CloseFile(FilePtr file, const std::string& path) {
    errno = 0;
    // Closing writes out what is still buffered, so a full disk may show only here. release()
    // gives up ownership first, or FileCloser would close the file a second time.
    if (std::fclose(file.release()) != 0) {
        const int error = errno != 0 ? errno : EIO;
        throw IoError(Format("Datei %s kann nicht geschlossen werden. %s", path.c_str(),
                             SystemMessage(error).c_str()));
    }
}

std::string AbsolutePath(const std::string& path) {
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    // If the absolute path cannot be determined, the name is used as given.
    return absolute.empty() ? path : absolute.lexically_normal().string();
}

}  // namespace

void SaveAsciiGraphic(const std::string& fileName, int mode,
                      const std::function<Raster()>& copyPicture, GlyphSource& glyphs,
                      DocumentOpener& opener, std::optional<std::uint64_t> seed) {
    FilePtr file = CreateFile(fileName);
    DocumentStream stream(file.get(), fileName);
    WriteHtmlPrologue(stream);
    // The prologue reaches the file before anything else can fail, so a failed save always
    // leaves a recognisable start of a document.
    stream.Flush();
    const GlyphRamp ramp = BuildGlyphRamp(mode, glyphs, seed ? *seed : FreshRampSeed());
    {
        // The block frees the picture before the closing lines are written.
        const Raster picture = copyPicture();
        WriteHtmlRows(stream, picture, ramp, mode);
    }
    WriteHtmlEpilogue(stream);
    stream.Flush();
    CloseFile(std::move(file), fileName);
    opener.Open(AbsolutePath(fileName));
}

}  // namespace tessaro
