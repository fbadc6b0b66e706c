#include "cli/ResolveRun.h"

#include <algorithm>

#include "cli/OutputPlan.h"

namespace tessaro::cli {

namespace {

constexpr int kDefaultWidth = 80;

// The look that shows a photo best in the sets the usual terminal fonts (DejaVu Sans Mono) draw;
// without UTF-8 only ASCII can be written.
SymbolSets TerminalSymbols(bool utf8) {
    if (!utf8) return {SymbolSetName::Ascii};
    return {SymbolSetName::Block, SymbolSetName::Quad};
}

bool GoesToTerminal(const RunRequest& r, const TerminalFacts& terminal) {
    return terminal.outIsTerminal &&
           std::any_of(r.inputs.begin(), r.inputs.end(),
                       [&r](const std::string& input) { return WritesToStandardOutput(r, input); });
}

bool TakesTerminalDefaults(const RunRequest& r, const TerminalFacts& terminal) {
    return GoesToTerminal(r, terminal) && !IsPageFormat(r.format.value_or(OutputFormat::Ansi));
}

// -m, --ramp-kind, --chars, --invert and --symbols ("none" too) choose the look.
bool LookGiven(const RunRequest& r) {
    return r.mode || r.rampKind || r.chars || r.invert || r.symbols;
}

// --symbols none: the seed's look, as a page has it, on a terminal too.
bool SeedLookNamed(const RunRequest& r) {
    return r.symbols && r.symbols->Empty();
}

// The symbols drawn: those named, else on a terminal its own unless the user chose a look.
SymbolSets SymbolsDrawn(const RunRequest& r, bool terminalDefaults, bool utf8) {
    if (r.symbols) return *r.symbols;
    if (terminalDefaults && !LookGiven(r)) return TerminalSymbols(utf8);
    return {};
}

// Symbols when there are any to draw; else the seed's ramp documents, unless a --dither other
// than none or a --palette other than full asks for what only the cell writers do.
Look ChooseLook(const RunRequest& r, const SymbolSets& drawn) {
    if (!drawn.Empty()) return Look::Symbols;
    if (r.dither.value_or(Dither::None) != Dither::None ||
        r.palette.value_or(TerminalColours::Full) != TerminalColours::Full)
        return Look::RampCells;
    return Look::SeedRamp;
}

// The aspect of the cells the document is drawn in, where --cell-aspect names none.
double CellAspectOf(const RunDescription& run, bool terminalDefaults) {
    if (terminalDefaults) return kTerminalCellAspect;
    if (!DrawnInPageCells(run.format, run.look)) return 1.0;
    // A picture's cells are of the size --cell-size gives, the page's own by default.
    if (IsPictureFormat(run.format))
        return static_cast<double>(run.cellSize.width) / run.cellSize.height;
    return PageCell::kAspect;
}

RasterShape ChooseShape(const RunRequest& r, const RunDescription& run,
                        const TerminalFacts& terminal, bool terminalDefaults) {
    RasterShape shape;
    if (r.fitTerminal || (terminalDefaults && !r.width)) {
        shape.width = terminal.columns;
        shape.cellAspect = r.cellAspect.value_or(kTerminalCellAspect);
        shape.maxLines = std::max(1, terminal.rows - 1);
    } else {
        shape.width = r.width.value_or(kDefaultWidth);
        shape.cellAspect = r.cellAspect.value_or(CellAspectOf(run, terminalDefaults));
    }
    return shape;
}

// A page's colours follow the mode alone; ansi's also --color and NO_COLOR; text has none.
bool ChooseColoured(const RunRequest& r, OutputFormat format, DocumentMode mode,
                    const TerminalFacts& terminal) {
    if (!IsColoured(mode)) return false;
    switch (format) {
        case OutputFormat::Html:
        case OutputFormat::Png:
        case OutputFormat::Svg:
            return true;
        case OutputFormat::Text:
            return false;
        case OutputFormat::Ansi:
            break;
    }
    if (r.colour == ColourChoice::Never) return false;
    return r.colour == ColourChoice::Always || !terminal.noColour;
}

// --palette where the cell writers draw, else what the terminal takes: the seed's ramp documents
// name the terminal's colours whatever --palette says (full, as it is for them).
TerminalColours ChoosePalette(const RunRequest& r, const RunDescription& run,
                              const TerminalFacts& terminal) {
    const bool terminal256 =
        run.format == OutputFormat::Ansi && run.coloured && !terminal.trueColour;
    const TerminalColours terminals =
        terminal256 ? TerminalColours::Xterm256 : TerminalColours::Full;
    return run.look == Look::SeedRamp ? terminals : r.palette.value_or(terminals);
}

bool RampHasTones(const RampChoice& ramp) {
    if (ramp.chars)
        return std::count(ramp.chars->begin(), ramp.chars->end(), ramp.chars->front()) !=
               static_cast<std::ptrdiff_t>(ramp.chars->size());
    return ramp.kind != RampKind::Letters;
}

// --fg-only needs symbols (given, or the terminal's) in a document with colours. -f text and
// -m mono are refused as the request is read. NO_COLOR is the environment's wish, not a
// contradiction in the command line: the same command still runs there, its symbols matched in
// tone alone.
void CheckForegroundOnlyTakes(const RunRequest& r, const RunDescription& run) {
    if (!r.foregroundOnly) return;
    if (run.look != Look::Symbols) {
        if (r.symbols)
            throw UsageError(
                "--fg-only colours the symbols, and --symbols none draws the ramp's characters");
        throw UsageError("--fg-only colours the symbols: name them with --symbols");
    }
    if (run.format == OutputFormat::Ansi && r.colour == ColourChoice::Never)
        throw UsageError(
            "--fg-only colours the symbols, and --color never writes them without colours");
}

// Every set but ascii is written in UTF-8. A page declares UTF-8 itself, so only ansi and text
// documents ask the locale.
void CheckSymbolsFitLocale(const RunDescription& run, bool utf8Locale) {
    if (run.look != Look::Symbols || run.sets.AsciiOnly() || utf8Locale || IsPageFormat(run.format))
        return;
    throw UsageError(
        "--symbols: block, quad, sextant, octant and braille are written in UTF-8, and this "
        "locale's character set is not UTF-8 (set LANG to a UTF-8 locale such as C.UTF-8, or "
        "use --symbols ascii)");
}

// A terminal shows a PNG's bytes as a stream of control characters: it goes to a file or a pipe.
void CheckPictureFitsOutput(const RunDescription& run, bool toTerminal) {
    if (run.format == OutputFormat::Png && toTerminal)
        throw UsageError(
            "--format png writes a picture's bytes, which a terminal cannot show: name a file "
            "with -o, or pipe the output");
}

}  // namespace

bool WantsTerminalBackground(const RunRequest& request, const TerminalFacts& terminal) {
    if (request.background == BackgroundChoice::Auto) return true;
    return TakesTerminalDefaults(request, terminal) && !request.background &&
           !SeedLookNamed(request);
}

Backdrop ResolveBackground(const RunRequest& request, std::optional<Backdrop> reported,
                           bool terminalDefaults) {
    if (request.background == BackgroundChoice::Dark) return Backdrop::Dark;
    if (request.background == BackgroundChoice::Light) return Backdrop::Light;
    if (request.background == BackgroundChoice::Auto && reported) return *reported;
    if (terminalDefaults) return reported.value_or(Backdrop::Dark);
    return Backdrop::Light;
}

RampChoice ChooseRamp(const RunRequest& request, DocumentMode mode, Backdrop background) {
    return {request.rampKind.value_or(RampKindOf(mode)), request.chars,
            request.invert || background == Backdrop::Dark};
}

void CheckDitherHasTones(std::optional<Dither> dither, Look look, const RampChoice& ramp) {
    if (dither && *dither != Dither::None && look != Look::Symbols && !RampHasTones(ramp))
        throw UsageError(
            "--dither spreads tone between a ramp's characters, and this ramp has only one "
            "tone");
}

RunDescription ResolveRun(const RunRequest& r, const TerminalFacts& terminal) {
    const bool toTerminal = GoesToTerminal(r, terminal);
    const bool defaults = TakesTerminalDefaults(r, terminal);
    RunDescription run;
    run.format = r.format.value_or(toTerminal ? OutputFormat::Ansi : OutputFormat::Html);
    const SymbolSets drawn = SymbolsDrawn(r, defaults, terminal.utf8);
    run.look = ChooseLook(r, drawn);
    if (run.look == Look::Symbols) run.sets = drawn;
    run.mode = r.mode.value_or(DocumentMode::Letters);
    run.cellSize = r.cellSize.value_or(ExportCell{});
    run.shape = ChooseShape(r, run, terminal, defaults);
    run.coloured = ChooseColoured(r, run.format, run.mode, terminal);
    run.palette = ChoosePalette(r, run, terminal);
    run.background = ResolveBackground(r, terminal.background, defaults && !SeedLookNamed(r));
    run.foregroundOnly = r.foregroundOnly;
    run.dither = r.dither.value_or(Dither::None);
    run.ramp = ChooseRamp(r, run.mode, run.background);
    run.letterSeed = r.letterSeed;
    run.sampling = r.sampling;
    run.inputs = r.inputs;
    run.stdinType = r.stdinType.value_or("");
    run.stdinLimit = r.stdinLimit;
    run.budget.memoryBytes = r.memoryLimit;
    run.budget.scanBlocks = r.scanLimit;
    run.budget.cells = r.cellLimit;
    run.jobs = r.jobs;
    run.quiet = r.quiet;
    run.open = r.open;
    CheckPictureFitsOutput(run, toTerminal);
    CheckForegroundOnlyTakes(r, run);
    CheckDitherHasTones(r.dither, run.look, run.ramp);
    CheckSymbolsFitLocale(run, terminal.utf8);
    return run;
}

}  // namespace tessaro::cli
