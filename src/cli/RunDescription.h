#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/CellAspect.h"
#include "cli/RunRequest.h"
#include "engine/Engine.h"
#include "intake/Intake.h"

namespace tessaro::cli {

// How a run draws its pictures.
enum class Look {
    SeedRamp,   // the ramp documents, byte for byte the seed's writers
    RampCells,  // the ramp's characters through the cell writers: dithered, or in a palette
    Symbols,    // symbol shapes matched to each cell's sub-samples
};

// Which ramp a run draws with: a kind (the mode's own unless named), or the user's characters,
// and whether it is turned round.
struct RampChoice {
    RampKind kind = RampKind::Measured;
    std::optional<std::string> chars;  // sparse to dense; wins over kind
    bool invert = false;
};

// Everything one run of the converter does, resolved from the request against the terminal
// (ResolveRun): every conversion, the batch and the run read this and nothing else of the
// command line.
struct RunDescription {
    // The documents.
    OutputFormat format = OutputFormat::Html;
    Look look = Look::SeedRamp;
    DocumentMode mode = DocumentMode::Letters;
    RasterShape shape;
    ExportCell cellSize;  // of a png or svg picture, in pixels
    // Whether the document shows colours at all: never -m mono or -f text, and in ansi only where
    // --color and NO_COLOR allow.
    bool coloured = true;
    // The colours a coloured document names: --palette, else what the terminal takes (xterm's 256
    // unless COLORTERM says 24-bit), full in a page. The seed's ramp documents name the
    // terminal's, even under --palette full, which asks nothing of them.
    TerminalColours palette = TerminalColours::Full;
    Backdrop background = Backdrop::Light;
    SymbolSets sets;  // of the symbol look
    bool foregroundOnly = false;
    Dither dither = Dither::None;
    RampChoice ramp;
    std::optional<std::uint64_t>
        letterSeed;  // of the acgt letters; nothing: fresh ones each picture
    // Of the ramps; symbols always take areas, exact ones with Sampling::Area.
    Sampling sampling = Sampling::Centre;

    // The pictures and what reading them may take.
    std::vector<std::string> inputs;  // "-" is standard input
    std::string stdinType;            // the kind of the picture on standard input
    std::uint64_t stdinLimit = kDefaultStdinLimit;
    DecodeBudget budget;  // for each picture

    // The batch.
    std::optional<unsigned> jobs;  // nothing: one per core
    bool quiet = false;
    bool open = false;
};

// Whether a document of this format and look is drawn in the page's own character cell
// (PageCell, engine/Documents.h): the styled page, which sets its cell's size, and its pictures
// (png, svg, in cells of --cell-size), unlike the seed's page or a terminal. Its pictures are
// sampled at that cell's aspect unless one is given.
bool DrawnInPageCells(OutputFormat format, Look look);

// The ways the engine's writers and matchers take the description's choices.
SymbolStyle SymbolStyleOf(const RunDescription& run);
RampStyle RampStyleOf(const RunDescription& run);
StyledPage StyledPageOf(const RunDescription& run);

// The colours the seed's ANSI writer sets: none where the document has none, else the palette's.
TerminalColours TerminalColoursOf(const RunDescription& run);

}  // namespace tessaro::cli
