#pragma once

#include "base/CellAspect.h"
#include "cli/Options.h"
#include "cli/Terminal.h"
#include "engine/Engine.h"
#include "intake/Intake.h"

namespace tessaro::cli {

// How every document of a run looks: its format, its colours on a terminal, and the raster's shape.
struct Presentation {
    OutputFormat format = OutputFormat::Html;
    TerminalColours colours = TerminalColours::None;  // only ansi has any
    RasterShape shape;
};

// What the options ask for, with ansi the format when the document goes to a terminal
// (toTerminal) and -f does not say. The options are those a run is converted with, the terminal
// defaults already filled in (cli/TerminalDefaults.h): this is where a terminal's size reaches
// the shape. --fit-terminal takes the terminal's size whatever the output, a cell aspect of 0.5
// unless one is given, and leaves a line for the prompt; otherwise -w and --cell-aspect (1).
// Colours: only ansi, never in mono; --color=never none, auto none when NO_COLOR is set; 24-bit
// where COLORTERM says so, else the 256-colour palette.
Presentation ChoosePresentation(const Options& o, const TerminalFacts& terminal, bool toTerminal);

}  // namespace tessaro::cli
