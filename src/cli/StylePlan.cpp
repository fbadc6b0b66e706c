/*
 * Decides how the pictures of a run are drawn and refuses options that the result cannot honour.
 * ChooseStyle merges the options with the presentation into a plan. CheckForegroundOnlyTakes reads
 * that plan's look, so it must run afterwards, while CheckSymbolsFitLocale needs only the options,
 * the format and the locale.
 */
#include "cli/StylePlan.h"

namespace tessaro::cli {

StylePlan ChooseStyle(const Options& o, const Presentation& p) {
    StylePlan plan;
    const bool ansi = p.format == OutputFormat::Ansi;
    const bool coloured =
        p.format == OutputFormat::Html || (ansi && p.colours != TerminalColours::None);
    // An explicit palette wins even where the terminal has no colours; whether colour is used at
    // all is settled by `coloured`.
    plan.palette = o.palette.value_or(ansi ? p.colours : TerminalColours::Full);
    const Dither dither = o.dither.value_or(Dither::None);
    const Backdrop backdrop = o.background.value_or(Backdrop::Light);
    // Without symbols, the other branch tests the palette option and not plan.palette: a terminal
    // with fewer colours does not by itself move a run off Look::Ramp.
    if (o.symbols) {
        plan.look = StylePlan::Look::Symbols;
        plan.sets = *o.symbols;
        plan.symbols.monochrome = o.mode == DocumentMode::Monochrome || !coloured;
        plan.symbols.foregroundOnly = o.foregroundOnly;
        plan.symbols.backdrop = backdrop;
        plan.symbols.dither = dither;
        plan.symbols.palette = plan.palette;
    } else if (dither != Dither::None ||
               o.palette.value_or(TerminalColours::Full) != TerminalColours::Full) {
        // --dither none and --palette full ask for nothing the ramp documents do not do.
        plan.look = StylePlan::Look::RampCells;
        plan.ramp.coloured = IsColoured(o.mode) && coloured;
        plan.ramp.dither = dither;
        plan.ramp.palette = plan.palette;
    }
    // Comes after the branches because the symbols branch fills plan.sets.
    plan.page = {plan.sets, backdrop};
    return plan;
}

void CheckForegroundOnlyTakes(const Options& o, const Presentation& p, const StylePlan& plan) {
    if (!o.foregroundOnly) return;
    // Holds for both ramp looks; symbolsGiven only picks the message.
    if (plan.look != StylePlan::Look::Symbols) {
        if (o.symbolsGiven)
            throw UsageError(
                "--fg-only colours the symbols, and --symbols none draws the ramp's characters");
        throw UsageError("--fg-only colours the symbols: name them with --symbols");
    }
    // NO_COLOR is the environment's wish, not a contradiction in the command line: the same
    // command still runs there, its symbols matched in tone alone.
    if (p.format == OutputFormat::Ansi && o.colour == ColourChoice::Never)
        throw UsageError(
            "--fg-only colours the symbols, and --color never writes them without colours");
}

void CheckSymbolsFitLocale(const Options& o, const Presentation& p, bool utf8Locale) {
    if (!o.symbols || o.symbols->AsciiOnly() || utf8Locale || p.format == OutputFormat::Html)
        return;
    throw UsageError(
        "--symbols: block, quad, sextant and braille are written in UTF-8, and this locale's "
        "character set is not UTF-8 (set LANG to a UTF-8 locale such as C.UTF-8, or use "
        "--symbols ascii)");
}

}  // namespace tessaro::cli
