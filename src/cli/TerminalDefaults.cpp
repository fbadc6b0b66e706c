/*
 * Settles the options, presentation and style a run is drawn with. Options the user left open are
 * filled first when the document goes to a terminal; the presentation is then chosen from the
 * filled options, and the style from both. The terminal's facts and reported background come in as
 * arguments.
 */
#include "cli/TerminalDefaults.h"

#include <algorithm>

namespace tessaro::cli {

namespace {

// The look that shows a photo best in the sets the usual terminal fonts (DejaVu Sans Mono) draw;
// without UTF-8 only ASCII can be written.
SymbolSets TerminalSymbols(bool utf8) {
    if (!utf8) return {SymbolSetName::Ascii};
    return {SymbolSetName::Block, SymbolSetName::Quad};
}

// Symbols merely left unset do not count: symbolsGiven must be true as well.
bool SeedLook(const Options& o) {
    return o.symbolsGiven && !o.symbols;
}

Options WithTerminalDefaults(Options o, const TerminalFacts& terminal,
                             std::optional<Backdrop> reported) {
    if (!o.widthGiven) o.fitTerminal = true;
    if (!o.cellAspect) o.cellAspect = kTerminalCellAspect;
    if (!LookGiven(o)) o.symbols = TerminalSymbols(terminal.utf8);
    // Dark also stands in when no background was reported.
    if (!o.background && !SeedLook(o)) o.background = reported.value_or(Backdrop::Dark);
    return o;
}

}  // namespace

// An unset format counts as Ansi, so only Html opts out here.
bool TakesTerminalDefaults(const Options& o, bool toTerminal) {
    return toTerminal && o.format.value_or(OutputFormat::Ansi) != OutputFormat::Html;
}

// One standard output target among several is enough; an empty list gives false.
bool GoesToTerminal(const std::vector<Target>& targets, const TerminalFacts& terminal) {
    return terminal.outIsTerminal &&
           std::any_of(targets.begin(), targets.end(), [](const Target& t) { return t.toStdout; });
}

bool LookGiven(const Options& o) {
    return o.modeGiven || o.rampKind || o.chars || o.invert || o.symbolsGiven;
}

// Keep these conditions in step with the background default in WithTerminalDefaults, or an answer
// is requested and then ignored.
bool WantsTerminalBackground(const Options& o, bool toTerminal) {
    return TakesTerminalDefaults(o, toTerminal) && !o.background && !SeedLook(o);
}

RunLook ChooseLook(const Options& given, const TerminalFacts& terminal, bool toTerminal,
                   std::optional<Backdrop> reported) {
    RunLook look;
    look.options = TakesTerminalDefaults(given, toTerminal)
                       ? WithTerminalDefaults(given, terminal, reported)
                       : given;
    look.presentation = ChoosePresentation(look.options, terminal, toTerminal);
    look.style = ChooseStyle(look.options, look.presentation);
    CheckForegroundOnlyTakes(look.options, look.presentation, look.style);
    CheckDitherHasTones(look.options);
    CheckSymbolsFitLocale(look.options, look.presentation, terminal.utf8);
    return look;
}

}  // namespace tessaro::cli
