#include "cli/RunDescription.h"

namespace tessaro::cli {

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

// The seed's writer and the cell writers name one choice with two words; this is the only place
// that turns one into the other.
TerminalColours TerminalColoursOf(const RunDescription& run) {
    if (run.format != OutputFormat::Ansi || !run.coloured) return TerminalColours::None;
    return run.palette == Palette::Xterm256 ? TerminalColours::Palette256
                                            : TerminalColours::TrueColour;
}

}  // namespace tessaro::cli
