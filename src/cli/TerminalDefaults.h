#pragma once

#include <optional>
#include <vector>

#include "cli/Options.h"
#include "cli/OutputPlan.h"
#include "cli/Presentation.h"
#include "cli/StylePlan.h"
#include "cli/Terminal.h"
#include "engine/Engine.h"

namespace tessaro::cli {

// A document that goes to a terminal is there to be looked at, so it gets defaults of its own;
// documents for pipes and files keep the page's, byte for byte. The rule:
// - they apply to an ansi or text document whose standard output is a terminal: "-o -" there,
//   or --fit-terminal without -o (a page is for a browser, wherever it goes);
// - size: the picture fits the terminal, as --fit-terminal fits it, unless -w is given; the cell
//   aspect is 0.5 unless --cell-aspect is given;
// - look: unless the user chose one (LookGiven), symbols in two colours: block and quad in a
//   UTF-8 locale (the sets the usual terminal fonts draw; sextants only when asked), else ascii;
// - background: unless --background is given, what the terminal reported, else dark; not for
//   the seed's look (--symbols none), which stays as a page has it.
bool TakesTerminalDefaults(const Options& o, bool toTerminal);

// Whether a run's document goes to a terminal: to standard output, and that is one.
bool GoesToTerminal(const std::vector<Target>& targets, const TerminalFacts& terminal);

// Whether the user chose the look: -m, --ramp-kind, --chars, --invert or --symbols ("none" too).
bool LookGiven(const Options& o);

// Whether the terminal defaults want the terminal's background: only then is it worth asking.
bool WantsTerminalBackground(const Options& o, bool toTerminal);

// What a run is converted with: the options (the terminal defaults filled in where the user left
// them open), and the presentation and style they choose.
struct RunLook {
    Options options;
    Presentation presentation;
    StylePlan style;
};

// The look of a run whose documents go to a terminal or not (toTerminal); `reported` is the
// background the terminal reported, if it was asked and answered. A pure function: the terminal
// is known only through `terminal` and `reported`. Throws UsageError for a look that cannot be
// drawn: --fg-only with nothing to colour, --dither on a ramp of one tone, sets beyond ASCII in a
// locale without UTF-8.
RunLook ChooseLook(const Options& given, const TerminalFacts& terminal, bool toTerminal,
                   std::optional<Backdrop> reported);

}  // namespace tessaro::cli
