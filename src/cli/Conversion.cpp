#include "cli/Conversion.h"

#include "base/AtomicFile.h"
#include "base/Error.h"
#include "base/Paths.h"
#include "cli/StdinSpool.h"
#include "engine/Engine.h"
#include "intake/Intake.h"

namespace tessaro::cli {

namespace {

// The ramps draw one value per cell: area sampling averages each cell whole, in one sub-sample.
constexpr SubsampleGrid kOneAveragePerCell{1, 1};

// How a picture is read: by centre sampling, or as the averages of `grid` areas per cell, taken
// of the picture's pixels or of a JPEG's reduced decode.
struct Reading {
    bool area = false;
    SubsampleGrid grid = kOneAveragePerCell;
    PixelAreas areas = PixelAreas::Exact;
};

Raster LoadFrom(std::FILE* file, std::string_view extension, const ConversionSettings& s,
                Reading how, const AreaStreaming& streaming) {
    if (how.area)
        return LoadAreaSampledRaster(file, extension, s.presentation.shape, how.grid, s.budget,
                                     kConverterRules, streaming, how.areas);
    return LoadScaledRaster(file, extension, s.presentation.shape, s.budget, kConverterRules);
}

Raster LoadPicture(const std::string& input, const ConversionSettings& s, Reading how,
                   const AreaStreaming& streaming = {}) {
    if (input != "-") {
        // The reader's own text would say "(.)": the converter says what is missing.
        if (ExtensionOf(input).empty())
            throw ConversionError("the name has no extension",
                                  {ErrorReason::MissingExtension, input, 0, {}});
        if (how.area)
            return LoadAreaSampledFile(input, s.presentation.shape, how.grid, s.budget,
                                       kConverterRules, streaming, how.areas);
        return LoadScaledFile(input, s.presentation.shape, s.budget, kConverterRules);
    }
    // An unknown kind is refused before anything is read.
    RequireKind(s.stdinType, kConverterRules.kinds);
    FilePtr spool = SpoolToTempFile(s.in, s.stdinType, s.stdinLimit);
    return LoadFrom(spool.get(), s.stdinType, s, how, streaming);
}

// The symbols' sub-samples average a JPEG's reduced decode, which is several times faster than
// decoding it whole and shows photographs alike; --sample area asks for the exact averages.
PixelAreas SymbolAreas(const ConversionSettings& s) {
    return s.sampling == Sampling::Area ? PixelAreas::Exact : PixelAreas::OfReducedDecode;
}

// The raster of a ramp document: one pixel per character, under its centre or averaged.
Raster LoadRampPicture(const std::string& input, const ConversionSettings& s) {
    return LoadPicture(input, s, {s.sampling == Sampling::Area, kOneAveragePerCell});
}

void WriteDocument(std::FILE* out, const Raster& picture, const GlyphRamp& ramp,
                   const ConversionSettings& s, const std::string& name) {
    switch (s.presentation.format) {
        case OutputFormat::Ansi:
            WriteAnsi(out, RampCellLines(picture, ramp, IsColoured(s.mode)), s.presentation.colours,
                      name);
            return;
        case OutputFormat::Text:
            WriteText(out, RampCellLines(picture, ramp, false), name);
            return;
        case OutputFormat::Html:
            WriteHtml(out, RampCellLines(picture, ramp, IsColoured(s.mode)), HtmlPage(), name);
            return;
    }
}

void WriteStyled(std::FILE* out, const CellGrid& cells, const ConversionSettings& s,
                 const std::string& name) {
    switch (s.presentation.format) {
        case OutputFormat::Ansi:
            WriteAnsi(out, cells, s.style.palette, name);
            return;
        case OutputFormat::Text:
            WriteText(out, cells, name);
            return;
        case OutputFormat::Html:
            WriteHtml(out, cells, s.style.page, name);
            return;
    }
}

// The document's cells, or nothing for the ramp documents, which are written from the raster.
std::optional<CellGrid> StyledCells(const std::string& input, const RampGetter& ramp,
                                    const ConversionSettings& s, Raster& picture) {
    switch (s.style.look) {
        case StylePlan::Look::Symbols: {
            // Each line of cells is matched as soon as its sub-samples are final, beside the
            // decoding of the rows below it. The cells it makes are charged to the memory limit
            // with the sub-samples, before either is allocated.
            SymbolLines lines(*s.symbolTable, s.style.symbols);
            const AreaStreaming streaming{
                .onFinalRows = [&lines](const Raster& sampled,
                                        std::uint64_t rows) { lines.MatchUpTo(sampled, rows); },
                .cellsHeld = SymbolLines::HeldBytes};
            return lines.Finish(
                LoadPicture(input, s, {true, s.symbolTable->grid, SymbolAreas(s)}, streaming));
        }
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
