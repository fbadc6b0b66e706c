#pragma once

#include "cli/RunDescription.h"
#include "cli/RunRequest.h"
#include "cli/Terminal.h"
#include "engine/Engine.h"

namespace tessaro::cli {

// A document that goes to a terminal is there to be looked at, so it gets defaults of its own;
// documents for pipes and files keep the page's, byte for byte. The rule:
// - they apply to an ansi or text document whose standard output is a terminal: "-o -" there,
//   or --fit-terminal without -o (a page is for a browser, wherever it goes);
// - size: the picture fits the terminal, as --fit-terminal fits it, unless -w is given; the cell
//   aspect is 0.5 unless --cell-aspect is given;
// - look: unless the user chose one (-m, --ramp-kind, --chars, --invert or --symbols, "none"
//   too), symbols in two colours: block and quad in a UTF-8 locale (the sets the usual terminal
//   fonts draw; sextants only when asked), else ascii;
// - background: unless --background is given, what the terminal reported, else dark; not for
//   the seed's look (--symbols none), which stays as a page has it.
//
// Beyond them: the format is -f, else ansi on a terminal, else html. --fit-terminal takes the
// terminal's size whatever the output, a cell aspect of 0.5 unless one is given, and leaves a
// line for the prompt; otherwise -w (80) and --cell-aspect, by default 1, or the page cell's
// 0.5 for a page drawn in it (DrawnInPageCells: symbols or ramp cells in html). Colours: only html
// and ansi, never in mono; in ansi --color=never none, auto none when NO_COLOR is set. Without
// --symbols, a --dither other than none or a --palette other than full, the seed's ramp documents
// stay exactly as they are. On a dark background a ramp turns round by itself.
//
// A pure function: the terminal is known only through `terminal`, whose background is the one
// it reported, if it was asked (WantsTerminalBackground) and answered. Throws UsageError for a
// run that cannot be drawn: --fg-only with nothing to colour, --dither on a ramp of one tone,
// sets beyond ASCII in a locale without UTF-8.
RunDescription ResolveRun(const RunRequest& request, const TerminalFacts& terminal);

// `shape` fitted to a terminal window of `columns` × `rows`: as wide as the window, its last line
// left for the prompt (or for the cursor below a picture that plays).
RasterShape FitToWindow(RasterShape shape, int columns, int rows);

// Whether resolving the request will use the terminal's background (--background auto, or the
// terminal defaults): only then is the question worth its round trip.
bool WantsTerminalBackground(const RunRequest& request, const TerminalFacts& terminal);

// The background behind the characters: --background dark or light; auto takes the terminal's
// answer. Where neither decides, dark when the terminal defaults apply (terminalDefaults), else a
// page's light.
Backdrop ResolveBackground(const RunRequest& request, std::optional<Backdrop> reported,
                           bool terminalDefaults);

// The ramp the request draws with on that background (--ramp prints it too).
RampChoice ChooseRamp(const RunRequest& request, DocumentMode mode, Backdrop background);

// --dither other than none spreads tone between a ramp's characters, so a ramp of one tone (the
// letters, or --chars of one character) cannot take it: UsageError naming --dither. Symbols have
// tones to spread whatever the ramp.
void CheckDitherHasTones(std::optional<Dither> dither, Look look, const RampChoice& ramp);

}  // namespace tessaro::cli
