#include "cli/Conversion.h"

#include <filesystem>
#include <system_error>

#include "base/AtomicFile.h"
#include "cli/StdinSpool.h"
#include "engine/Engine.h"
#include "intake/Intake.h"

namespace tessaro::cli {

namespace {

// Reads the picture by `byPath`, or from standard input by `byStream` on a spooled copy.
template <typename ByPath, typename ByStream>
Raster Load(const std::string& input, const ConversionSettings& s, ByPath&& byPath,
            ByStream&& byStream) {
    if (input != "-") {
        // The reader's own text would say "(.)": the converter says what is missing.
        if (ExtensionOf(input).empty())
            throw ConversionError("the name has no extension",
                                  {ErrorReason::MissingExtension, input, 0, {}});
        return byPath(input);
    }
    // An unknown kind is refused before anything is read.
    RequireKind(s.stdinType, kConverterRules.kinds);
    FilePtr spool = SpoolToTempFile(s.in, s.stdinType, s.stdinLimit);
    return byStream(spool.get());
}

Raster LoadPicture(const std::string& input, const ConversionSettings& s) {
    const RasterShape& shape = s.presentation.shape;
    return Load(
        input, s,
        [&](const std::string& path) {
            return LoadScaledFile(path, shape, s.budget, kConverterRules);
        },
        [&](std::FILE* f) {
            return LoadScaledRaster(f, s.stdinType, shape, s.budget, kConverterRules);
        });
}

// The cells' sub-samples, grid.x × grid.y per cell.
// TODO(area sampling): until intake's box averages (LoadAreaSampledFile) are merged, each
// sub-sample is the pixel under its centre: the picture scaled to the sub-sample grid.
Raster LoadSubsamples(const std::string& input, const ConversionSettings& s, SubsampleGrid grid) {
    RasterShape shape = s.presentation.shape;
    shape.width *= grid.x;
    shape.cellAspect = shape.cellAspect * grid.y / grid.x;
    shape.maxLines *= grid.y;
    return Load(
        input, s,
        [&](const std::string& path) {
            return LoadScaledFile(path, shape, s.budget, kConverterRules);
        },
        [&](std::FILE* f) {
            return LoadScaledRaster(f, s.stdinType, shape, s.budget, kConverterRules);
        });
}

// The raster of a ramp document: one pixel per character, under its centre or averaged.
Raster LoadRampPicture(const std::string& input, const ConversionSettings& s) {
    if (s.style.sampling == Sampling::Area) return LoadSubsamples(input, s, {1, 1});
    return LoadPicture(input, s);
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

void WriteStyled(std::FILE* out, const CellGrid& cells, const ConversionSettings& s,
                 const std::string& name) {
    switch (s.presentation.format) {
        case OutputFormat::Ansi:
            WriteStyledAnsi(out, cells, s.style.palette, name);
            return;
        case OutputFormat::Text:
            WriteStyledText(out, cells, name);
            return;
        case OutputFormat::Html:
            WriteStyledHtml(out, cells, s.style.page, name);
            return;
    }
}

// The document's cells, or nothing for the ramp documents, which are written from the raster.
std::optional<CellGrid> StyledCells(const std::string& input, const RampGetter& ramp,
                                    const ConversionSettings& s, Raster& picture) {
    switch (s.style.look) {
        case StylePlan::Look::Symbols:
            return MatchSymbols(LoadSubsamples(input, s, s.symbolTable->grid), *s.symbolTable,
                                s.style.symbols);
        case StylePlan::Look::RampCells:
            picture = LoadRampPicture(input, s);
            return RampCells(picture, ramp(), s.style.ramp);
        case StylePlan::Look::Ramp:
            break;
    }
    picture = LoadRampPicture(input, s);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ConvertPicture(const std::string& input, const Target& target,
                                          const RampGetter& ramp, const ConversionSettings& s) {
    // The picture is read completely before anything is written: a damaged picture costs no
    // output at all, not even on standard output.
    Raster picture;
    const std::optional<CellGrid> cells = StyledCells(input, ramp, s, picture);
    auto write = [&](std::FILE* out, const std::string& name) {
        if (cells)
            WriteStyled(out, *cells, s, name);
        else
            WriteDocument(out, picture, ramp(), s, name);
    };
    if (target.toStdout) {
        write(s.out, {});
        return std::nullopt;
    }
    AtomicFile file(target.path);
    write(file.Stream(), target.path);
    file.Commit();
    return AbsolutePath(target.path);
}

}  // namespace tessaro::cli
