#pragma once

#include <optional>

#include "cli/Options.h"
#include "cli/Presentation.h"
#include "engine/Engine.h"

namespace tessaro::cli {

// How every picture of a run is drawn, beyond its format and shape.
struct StylePlan {
    enum class Look {
        Ramp,       // the ramp documents, byte for byte the seed's writers
        RampCells,  // the ramp's characters through the styled writers: dithered, or in a palette
        Symbols,    // symbol shapes matched to each cell's sub-samples
    };
    Look look = Look::Ramp;
    SymbolSets sets;
    SymbolStyle symbols;
    RampStyle ramp;
    TerminalColours palette = TerminalColours::Full;  // the colours the styled ANSI writer names
    StyledPage page;
};

// The plan the options ask for, given the presentation already chosen: without --symbols, a
// --dither other than none or a --palette other than full, the ramp documents stay exactly as
// they are. Symbols are monochrome
// where the document has no colours (-m mono, text, ansi without colours); ANSI colours come
// from --palette, else from the terminal (24-bit or 256).
StylePlan ChooseStyle(const Options& o, const Presentation& p);

// Whether --fg-only has something to colour: symbols (given, or the terminal's default), in a
// document with colours. A usage error naming --fg-only and the option that leaves it nothing:
// no --symbols or --symbols none, or --color never for an ansi document. -f text and -m mono are
// refused as the options are read.
void CheckForegroundOnlyTakes(const Options& o, const Presentation& p, const StylePlan& plan);

// Whether the chosen sets need UTF-8 (every set but ascii) where the locale's character set is
// not UTF-8: a usage error naming --symbols. An HTML page declares UTF-8 itself, so only ansi
// and text documents ask the locale.
void CheckSymbolsFitLocale(const Options& o, const Presentation& p, bool utf8Locale);

}  // namespace tessaro::cli
