/*
 * Turns options and terminal facts into a format, colours and raster shape. The format is settled
 * first because ColoursFor depends on it.
 */
#include "cli/Presentation.h"

#include <algorithm>

namespace tessaro::cli {

namespace {

TerminalColours ColoursFor(const Options& o, OutputFormat format, const TerminalFacts& terminal) {
    if (format != OutputFormat::Ansi || !IsColoured(o.mode)) return TerminalColours::None;
    if (o.colour == ColourChoice::Never) return TerminalColours::None;
    // Always passes over this test only; a format other than ansi or an uncoloured mode has
    // already returned None.
    if (o.colour == ColourChoice::Auto && terminal.noColour) return TerminalColours::None;
    return terminal.trueColour ? TerminalColours::Full : TerminalColours::Xterm256;
}

}  // namespace

Presentation ChoosePresentation(const Options& o, const TerminalFacts& terminal, bool toTerminal) {
    Presentation p;
    p.format = o.format.value_or(toTerminal ? OutputFormat::Ansi : OutputFormat::Html);
    p.colours = ColoursFor(o, p.format, terminal);
    if (o.fitTerminal) {
        p.shape.width = terminal.columns;
        p.shape.cellAspect = o.cellAspect.value_or(kTerminalCellAspect);
        // A terminal of 24 rows gets 23 lines, and one reporting a single row or none still gets
        // one.
        p.shape.maxLines = std::max(1, terminal.rows - 1);
    } else {
        p.shape.width = o.width;
        p.shape.cellAspect = o.cellAspect.value_or(1.0);
    }
    return p;
}

}  // namespace tessaro::cli
