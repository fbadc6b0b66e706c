/*
 * Translates a resolved run into the style values that drawing takes, without changing the run.
 * Colour is decided by `coloured` first; the palette only says which colours.
 */
#include "cli/RunDescription.h"

namespace tessaro::cli {

bool DrawnInPageCells(OutputFormat format, Look look) {
    return (format == OutputFormat::Html || IsPictureFormat(format)) && look != Look::SeedRamp;
}

SymbolStyle SymbolStyleOf(const RunDescription& run) {
    return {.monochrome = !run.coloured,
            .foregroundOnly = run.foregroundOnly,
            .backdrop = run.background,
            .dither = run.dither,
            .palette = run.palette};
}

RampStyle RampStyleOf(const RunDescription& run) {
    return {.coloured = run.coloured, .dither = run.dither, .palette = run.palette};
}

StyledPage StyledPageOf(const RunDescription& run) {
    return {run.sets, run.background};
}

TerminalColours TerminalColoursOf(const RunDescription& run) {
    if (run.format != OutputFormat::Ansi || !run.coloured) return TerminalColours::None;
    // Any palette but Xterm256 becomes Full here, so a coloured ansi document never yields None,
    // which would mean no colours at all.
    return run.palette == TerminalColours::Xterm256 ? TerminalColours::Xterm256
                                                    : TerminalColours::Full;
}

}  // namespace tessaro::cli
