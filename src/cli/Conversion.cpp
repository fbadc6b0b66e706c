#include "cli/Conversion.h"

#include <filesystem>
#include <system_error>

#include "cli/AtomicFile.h"
#include "cli/StdinSpool.h"
#include "engine/HtmlDocument.h"
#include "intake/LoadAndScale.h"

namespace tessaro::cli {

namespace {

Raster LoadPicture(const std::string& input, const ConversionSettings& s) {
    if (input != "-") return LoadScaledFile(input, s.width);
    UniqueFile spool = SpoolToTempFile(s.in);
    return LoadScaledRaster(spool.get(), s.stdinType, s.width);
}

std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

}  // namespace

std::optional<std::string> ConvertPicture(const std::string& input, const Target& target,
                                          const RampGetter& ramp, const ConversionSettings& s) {
    // The picture is read completely before anything is written: a damaged picture costs no
    // output at all, not even on standard output.
    const Raster picture = LoadPicture(input, s);
    const GlyphRamp& glyphRamp = ramp();
    if (target.toStdout) {
        WriteHtmlDocument(s.out, picture, glyphRamp, s.mode);
        return std::nullopt;
    }
    AtomicFile file(target.path);
    WriteHtmlDocument(file.Stream(), picture, glyphRamp, s.mode);
    file.Commit();
    return AbsolutePath(target.path);
}

}  // namespace tessaro::cli
