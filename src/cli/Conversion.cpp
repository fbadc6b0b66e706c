#include "cli/Conversion.h"

#include <filesystem>
#include <system_error>

#include "base/AtomicFile.h"
#include "cli/StdinSpool.h"
#include "engine/Engine.h"
#include "intake/Intake.h"

namespace tessaro::cli {

namespace {

// The ramps draw one value per cell: area sampling averages each cell whole, in one sub-sample.
constexpr SubsampleGrid kOneAveragePerCell{1, 1};

Raster LoadFrom(std::FILE* file, std::string_view extension, const ConversionSettings& s) {
    if (s.sampling == Sampling::Area)
        return LoadAreaSampledRaster(file, extension, s.presentation.shape, kOneAveragePerCell,
                                     s.budget, kConverterRules);
    return LoadScaledRaster(file, extension, s.presentation.shape, s.budget, kConverterRules);
}

Raster LoadPicture(const std::string& input, const ConversionSettings& s) {
    if (input != "-") {
        // The reader's own text would say "(.)": the converter says what is missing.
        if (ExtensionOf(input).empty())
            throw ConversionError("the name has no extension",
                                  {ErrorReason::MissingExtension, input, 0, {}});
        if (s.sampling == Sampling::Area)
            return LoadAreaSampledFile(input, s.presentation.shape, kOneAveragePerCell, s.budget,
                                       kConverterRules);
        return LoadScaledFile(input, s.presentation.shape, s.budget, kConverterRules);
    }
    // An unknown kind is refused before anything is read.
    RequireKind(s.stdinType, kConverterRules.kinds);
    FilePtr spool = SpoolToTempFile(s.in, s.stdinType, s.stdinLimit);
    return LoadFrom(spool.get(), s.stdinType, s);
}

std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

void WriteDocument(std::FILE* out, const Raster& picture, const GlyphRamp& ramp,
                   const ConversionSettings& s, const std::string& name) {
    switch (s.presentation.format) {
        case OutputFormat::Ansi:
            WriteAnsiDocument(out, picture, ramp, s.presentation.colours, name);
            return;
        case OutputFormat::Text:
            WriteTextDocument(out, picture, ramp, name);
            return;
        case OutputFormat::Html:
            WriteHtmlDocument(out, picture, ramp, s.mode, name);
            return;
    }
}

}  // namespace

std::optional<std::string> ConvertPicture(const std::string& input, const Target& target,
                                          const RampGetter& ramp, const ConversionSettings& s) {
    // The picture is read completely before anything is written: a damaged picture costs no
    // output at all, not even on standard output.
    const Raster picture = LoadPicture(input, s);
    const GlyphRamp& glyphRamp = ramp();
    if (target.toStdout) {
        WriteDocument(s.out, picture, glyphRamp, s, {});
        return std::nullopt;
    }
    AtomicFile file(target.path);
    WriteDocument(file.Stream(), picture, glyphRamp, s, target.path);
    file.Commit();
    return AbsolutePath(target.path);
}

}  // namespace tessaro::cli
