#include "cli/Conversion.h"

#include <variant>

#include "base/AtomicFile.h"
#include "base/Error.h"
#include "base/Paths.h"
#include "cli/AnimatedPage.h"
#include "cli/AnimationPlayerFrames.h"
#include "cli/ChosenFrame.h"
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

// A picture read for its document: the raster the seed's ramp writers write, or the cells the
// cell writers write.
using Drawing = std::variant<Raster, CellGrid>;

Raster LoadSource(const PictureSource& source, const RunDescription& run, Reading how,
                  const AreaStreaming& streaming) {
    if (run.frame)
        return LoadChosenFrame(source, run, how.area ? std::optional(how.grid) : std::nullopt,
                               how.areas, streaming.cellsHeld);
    if (how.area)
        return LoadAreaSampled(source, run.shape, how.grid, run.budget, kConverterRules, streaming,
                               how.areas);
    return LoadCentreSampled(source, run.shape, run.budget, kConverterRules);
}

Raster LoadPicture(const std::string& input, const RunDescription& run, std::FILE* in, Reading how,
                   const AreaStreaming& streaming = {}) {
    if (input != "-") {
        // The reader's own text would say "(.)": the converter says what is missing.
        if (ExtensionOf(input).empty())
            throw ConversionError("the name has no extension",
                                  {ErrorReason::MissingExtension, input, 0, {}});
        return LoadSource(PictureSource::FromPath(input), run, how, streaming);
    }
    // An unknown kind is refused before anything is read.
    RequireKind(run.stdinType, kConverterRules.kinds);
    FilePtr spool = SpoolToTempFile(in, run.stdinType, run.stdinLimit);
    return LoadSource(PictureSource::FromOpenFile(spool.get(), run.stdinType), run, how, streaming);
}

// The symbols' sub-samples average a JPEG's reduced decode, which is several times faster than
// decoding it whole and shows photographs alike; --sample area asks for the exact averages.
PixelAreas SymbolAreas(const RunDescription& run) {
    return run.sampling == Sampling::Area ? PixelAreas::Exact : PixelAreas::OfReducedDecode;
}

// The raster of a ramp document: one pixel per character, under its centre or averaged.
Raster LoadRampPicture(const std::string& input, const RunDescription& run, std::FILE* in) {
    return LoadPicture(input, run, in, {run.sampling == Sampling::Area, kOneAveragePerCell});
}

// Each line of cells is matched as soon as its sub-samples are final, beside the decoding of the
// rows below it. The cells it makes are charged to the memory limit with the sub-samples, before
// either is allocated.
CellGrid SymbolCells(const std::string& input, const RunDescription& run,
                     const RunResources& resources) {
    const SymbolTable& table = *resources.symbols;
    SymbolLines lines(table, SymbolStyleOf(run));
    const AreaStreaming streaming{
        .onFinalRows = [&lines](const Raster& sampled,
                                std::uint64_t rows) { lines.MatchUpTo(sampled, rows); },
        .cellsHeld = SymbolLines::HeldBytes};
    return lines.Finish(
        LoadPicture(input, run, resources.in, {true, table.grid, SymbolAreas(run)}, streaming));
}

Drawing Draw(const std::string& input, const RampGetter& ramp, const RunDescription& run,
             const RunResources& resources) {
    switch (run.look) {
        case Look::Symbols:
            return SymbolCells(input, run, resources);
        case Look::RampCells: {
            // Read first: a damaged picture is reported as such even where no ramp can be built.
            const Raster picture = LoadRampPicture(input, run, resources.in);
            return RampCells(picture, ramp(), RampStyleOf(run));
        }
        case Look::SeedRamp:
            break;
    }
    return LoadRampPicture(input, run, resources.in);
}

void WriteSeedDocument(std::FILE* out, const Raster& picture, const GlyphRamp& ramp,
                       const RunDescription& run, const std::string& name) {
    switch (run.format) {
        case OutputFormat::Ansi:
            WriteAnsi(out, RampCellLines(picture, ramp, IsColoured(run.mode)),
                      TerminalColoursOf(run), name);
            return;
        case OutputFormat::Text:
            WriteText(out, RampCellLines(picture, ramp, false), name);
            return;
        case OutputFormat::Html:
            WriteHtml(out, RampCellLines(picture, ramp, IsColoured(run.mode)), HtmlPage(), name);
            return;
        case OutputFormat::Png:
        case OutputFormat::Svg:
            break;
    }
}

void WriteCells(std::FILE* out, const CellGrid& cells, const RunDescription& run,
                const StyledPage& page, const std::string& name) {
    switch (run.format) {
        case OutputFormat::Ansi:
            WriteAnsi(out, cells, run.palette, name);
            return;
        case OutputFormat::Text:
            WriteText(out, cells, name);
            return;
        case OutputFormat::Html:
            WriteHtml(out, cells, page, name);
            return;
        case OutputFormat::Png:
        case OutputFormat::Svg:
            break;
    }
}

// A picture of the page, PNG or SVG, of any look's cells, in the text font of the run's pages.
// The seed's ramp shows on the page's white as its page does; cells on the page's backdrop.
void WritePicture(std::FILE* out, const CellLines& lines, Backdrop backdrop,
                  const RunDescription& run, const RunResources& resources,
                  const std::string& name) {
    PicturePage page;
    page.cell = run.cellSize;
    page.backdrop = backdrop;
    if (resources.pageFonts) page.textFont = resources.pageFonts->Text();
    if (run.format == OutputFormat::Png) {
        WritePng(out, lines, page, name);
        return;
    }
    if (resources.pageFonts)
        page.fonts = std::make_shared<const PageFonts>(
            PageFontsFor(lines, page.textFont, resources.pageFonts->cache));
    WriteSvg(out, lines, page, name);
}

}  // namespace

std::optional<Error> NotEmbedded(const PageFonts& fonts) {
    const char* found = "";
    switch (fonts.textEmbedding) {
        case TextFontEmbedding::Embedded:
        case TextFontEmbedding::NotNeeded:
            return std::nullopt;
        case TextFontEmbedding::LicenceForbids:
            found = "licence";
            break;
        case TextFontEmbedding::NotTrueType:
            found = "cff";
            break;
        case TextFontEmbedding::Unreadable:
            break;
    }
    return Error("Font not embedded", {ErrorReason::FontNotEmbedded,
                                       fonts.textFile,
                                       fonts.textErrno,
                                       fonts.textFamily,
                                       0,
                                       0,
                                       {},
                                       found});
}

Converted ConvertPicture(const std::string& input, const Target& target, const RampGetter& ramp,
                         const RunDescription& run, const RunResources& resources) {
    if (target.toStdout)
        if (std::optional<Converted> played = PlayIfItMoves(input, ramp, run, resources))
            return *played;
    if (std::optional<Converted> page =
            WriteAnimatedPageIfMoving(input, target, ramp, run, resources))
        return *page;
    // The picture is read completely before anything is written: a damaged picture costs no
    // output at all, not even on standard output.
    const Drawing drawing = Draw(input, ramp, run, resources);
    const auto* cells = std::get_if<CellGrid>(&drawing);
    Converted converted;
    StyledPage page = StyledPageOf(run);
    if (cells && run.format == OutputFormat::Html && resources.pageFonts) {
        const PageFontSource& source = *resources.pageFonts;
        page.fonts = std::make_shared<const PageFonts>(PageFontsFor(
            *cells, [&source] { return source.Text(); }, source.cache));
        converted.fontNotEmbedded = NotEmbedded(*page.fonts);
    }
    auto write = [&](std::FILE* out, const std::string& name) {
        if (IsPictureFormat(run.format) && cells)
            WritePicture(out, *cells, run.background, run, resources, name);
        else if (IsPictureFormat(run.format))
            WritePicture(out,
                         RampCellLines(std::get<Raster>(drawing), ramp(), IsColoured(run.mode)),
                         Backdrop::Light, run, resources, name);
        else if (cells)
            WriteCells(out, *cells, run, page, name);
        else
            WriteSeedDocument(out, std::get<Raster>(drawing), ramp(), run, name);
    };
    if (target.toStdout) {
        write(resources.out, {});
        return converted;
    }
    AtomicFile file(target.path);
    write(file.Stream(), target.path);
    file.Commit();
    converted.written = AbsolutePath(target.path);
    return converted;
}

}  // namespace tessaro::cli
