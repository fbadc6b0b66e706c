// Where a document goes decides its defaults: on a terminal it fits the window and shows the
// photo in symbols on the terminal's background; pipes and files keep the page's defaults. The
// options the user gives win over the terminal's.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "Fixtures.h"
#include "cli/OptionValues.h"
#include "cli/OutputPlan.h"
#include "cli/RampPlan.h"
#include "cli/TerminalDefaults.h"

namespace tessaro::cli {
namespace {

using test::Split;

// Standard output on a 132 × 43 terminal that takes 24-bit colour, in a UTF-8 locale.
TerminalFacts Tty() {
    TerminalFacts t;
    t.outIsTerminal = true;
    t.columns = 132;
    t.rows = 43;
    t.trueColour = true;
    return t;
}

TerminalFacts Tty256() {
    TerminalFacts t = Tty();
    t.trueColour = false;
    return t;
}

TerminalFacts TtyNoColor() {
    TerminalFacts t = Tty();
    t.noColour = true;
    return t;
}

TerminalFacts TtyAsciiLocale() {
    TerminalFacts t = Tty();
    t.utf8 = false;
    return t;
}

// Standard output into a pipe, the same window on standard error.
TerminalFacts Pipe() {
    TerminalFacts t = Tty();
    t.outIsTerminal = false;
    return t;
}

// The name the option takes for a value: "ansi", "fitted".
template <typename T, std::size_t N>
std::string NameIn(const Choice<T> (&choices)[N], T value) {
    for (const auto& c : choices)
        if (c.value == value) return std::string(c.name);
    return "?";
}

const char* ColoursName(TerminalColours c) {
    switch (c) {
        case TerminalColours::Full:
            return "24-bit";
        case TerminalColours::Xterm256:
            return "256";
        case TerminalColours::Basic16:
            return "16";
        case TerminalColours::None:
            break;
    }
    return "-";
}

std::string SetsName(SymbolSets sets) {
    std::string names;
    for (auto n : {SymbolSetName::Ascii, SymbolSetName::Block, SymbolSetName::Quad,
                   SymbolSetName::Sextant, SymbolSetName::Braille})
        if (sets.Has(n)) names += (names.empty() ? "" : "+") + std::string(NameOf(n));
    return names;
}

// "ansi 132x0.5 <=42 24-bit", and the style: "symbols block+quad colour on dark" or
// "ramp letters turned".
std::string Shown(const RunLook& look) {
    const Presentation& p = look.presentation;
    std::ostringstream out;
    out << NameIn(kFormatChoices, p.format) << " " << p.shape.width << "x" << p.shape.cellAspect;
    if (p.shape.maxLines > 0) out << " <=" << p.shape.maxLines;
    out << " " << ColoursName(p.colours) << " | ";
    const StylePlan& s = look.style;
    if (s.look == StylePlan::Look::Symbols) {
        out << "symbols " << SetsName(s.sets) << (s.symbols.monochrome ? " tone" : " colour")
            << " on " << (s.symbols.backdrop == Backdrop::Dark ? "dark" : "light");
        return out.str();
    }
    const RampChoice ramp = RampChoiceFor(look.options);
    out << (s.look == StylePlan::Look::RampCells ? "ramp cells " : "ramp ")
        << (ramp.chars ? "chars" : NameIn(kRampKindChoices, ramp.kind))
        << (ramp.invert ? " turned" : "");
    return out.str();
}

struct Case {
    TerminalFacts stdoutGoesTo;
    std::optional<Backdrop> reported;  // the terminal's answer to the background question
    const char* line;
    const char* shown;
};

// The whole choice as the converter makes it: the targets, whether they reach the terminal,
// then the look.
std::string Choose(const Case& c) {
    const Options given = ParseArguments(Split(c.line));
    const bool toTerminal = GoesToTerminal(PlanTargets(given), c.stdoutGoesTo);
    return Shown(ChooseLook(given, c.stdoutGoesTo, toTerminal, c.reported));
}

TEST(TerminalDefaults, WhereTheDocumentGoesAndWhatTheUserGave) {
    constexpr auto kDark = Backdrop::Dark;
    constexpr auto kLight = Backdrop::Light;
    const Case cases[] = {
        // On a terminal: the window's size at aspect 0.5, blocks and quadrants in two colours
        // on the reported background, else dark.
        {Tty(), {}, "-o - a.png", "ansi 132x0.5 <=42 24-bit | symbols block+quad colour on dark"},
        {Tty(), kLight, "-o - a.png",
         "ansi 132x0.5 <=42 24-bit | symbols block+quad colour on light"},
        {Tty(), kDark, "--fit-terminal a.png",
         "ansi 132x0.5 <=42 24-bit | symbols block+quad colour on dark"},
        {Tty(), {}, "--type png -", "ansi 132x0.5 <=42 24-bit | symbols block+quad colour on dark"},
        {Tty256(), {}, "-o - a.png", "ansi 132x0.5 <=42 256 | symbols block+quad colour on dark"},
        {TtyNoColor(), {}, "-o - a.png", "ansi 132x0.5 <=42 - | symbols block+quad tone on dark"},
        {Tty(),
         {},
         "-o - --color never a.png",
         "ansi 132x0.5 <=42 - | symbols block+quad tone on dark"},
        {TtyNoColor(),
         {},
         "-o - --color always a.png",
         "ansi 132x0.5 <=42 24-bit | symbols block+quad colour on dark"},
        {TtyAsciiLocale(),
         {},
         "-o - a.png",
         "ansi 132x0.5 <=42 24-bit | symbols ascii colour on dark"},
        {Tty(), {}, "-o - -f text a.png", "text 132x0.5 <=42 - | symbols block+quad tone on dark"},
        // The user's size wins: -w is not held to the window's height.
        {Tty(), {}, "-o - -w 50 a.png", "ansi 50x0.5 24-bit | symbols block+quad colour on dark"},
        {Tty(),
         {},
         "-o - --cell-aspect 1 a.png",
         "ansi 132x1 <=42 24-bit | symbols block+quad colour on dark"},
        {Tty(),
         {},
         "-o - -w 50 --cell-aspect 1 a.png",
         "ansi 50x1 24-bit | symbols block+quad colour on dark"},
        // The user's look wins, on the terminal's background: a ramp turns round on dark.
        {Tty(), {}, "-o - -m ascii a.png", "ansi 132x0.5 <=42 24-bit | ramp measured turned"},
        {Tty(), kLight, "-o - -m ascii a.png", "ansi 132x0.5 <=42 24-bit | ramp measured"},
        {Tty(), {}, "-o - -m mono a.png", "ansi 132x0.5 <=42 - | ramp measured turned"},
        {Tty(), {}, "-o - -m acgt a.png", "ansi 132x0.5 <=42 24-bit | ramp letters turned"},
        {Tty(),
         {},
         "-o - --ramp-kind fitted a.png",
         "ansi 132x0.5 <=42 24-bit | ramp fitted turned"},
        {Tty(), {}, "-o - --chars .:# a.png", "ansi 132x0.5 <=42 24-bit | ramp chars turned"},
        {Tty(), {}, "-o - --invert a.png", "ansi 132x0.5 <=42 24-bit | ramp letters turned"},
        {Tty(),
         {},
         "-o - --dither ordered -m ascii a.png",
         "ansi 132x0.5 <=42 24-bit | ramp cells measured turned"},
        {Tty(),
         {},
         "-o - --symbols braille a.png",
         "ansi 132x0.5 <=42 24-bit | symbols braille colour on dark"},
        {Tty(),
         {},
         "-o - --symbols block,sextant a.png",
         "ansi 132x0.5 <=42 24-bit | symbols block+sextant colour on dark"},
        {Tty(),
         {},
         "-o - -m mono --symbols quad a.png",
         "ansi 132x0.5 <=42 - | symbols quad tone on dark"},
        {Tty(), kDark, "-o - --background light a.png",
         "ansi 132x0.5 <=42 24-bit | symbols block+quad colour on light"},
        {Tty(),
         {},
         "-o - --dither diffusion a.png",
         "ansi 132x0.5 <=42 24-bit | symbols block+quad colour on dark"},
        // --symbols none is the seed's look, not turned for the background unless asked.
        {Tty(), kDark, "-o - --symbols none a.png", "ansi 132x0.5 <=42 24-bit | ramp letters"},
        {Tty(),
         {},
         "-o - --symbols none --background dark a.png",
         "ansi 132x0.5 <=42 24-bit | ramp letters turned"},
        {Tty(),
         {},
         "-o - --symbols none -w 80 --cell-aspect 1 a.png",
         "ansi 80x1 24-bit | ramp letters"},
        // A page is for a browser, even on a terminal.
        {Tty(), {}, "-o - -f html a.png", "html 80x1 - | ramp letters"},
        // Files, from a terminal or not, keep the page's defaults; --fit-terminal still sizes.
        {Tty(), {}, "a.png", "html 80x1 - | ramp letters"},
        {Tty(), {}, "-o out.ans -f ansi a.png", "ansi 80x1 24-bit | ramp letters"},
        {Tty(), {}, "--fit-terminal -o out.html a.png", "html 132x0.5 <=42 - | ramp letters"},
        // Pipes too.
        {Pipe(), {}, "-o - a.png", "html 80x1 - | ramp letters"},
        {Pipe(), {}, "-o - -f ansi a.png", "ansi 80x1 24-bit | ramp letters"},
        {Pipe(), {}, "--fit-terminal -f ansi a.png", "ansi 132x0.5 <=42 24-bit | ramp letters"},
        {Pipe(), {}, "-o - -m ascii -f text a.png", "text 80x1 - | ramp measured"},
        {Pipe(),
         {},
         "-o - --symbols block -f ansi a.png",
         "ansi 80x1 24-bit | symbols block colour on light"},
    };
    for (const Case& c : cases) EXPECT_EQ(Choose(c), c.shown) << c.line;
}

// What the terminal defaults choose can always be drawn; what the user asks for may not be.
TEST(TerminalDefaults, RefusedLooksDependOnWhereTheDocumentGoes) {
    const struct {
        TerminalFacts stdoutGoesTo;
        const char* line;
        bool refused;
    } cases[] = {
        {Tty(), "-o - --dither diffusion a.png", false},  // symbols have tones to spread
        {Pipe(), "-o - --dither diffusion a.png", true},  // the letters have none
        {Tty(), "--dither diffusion a.png", true},
        {Tty(), "-o - -m acgt --dither diffusion a.png", true},
        {TtyAsciiLocale(), "-o - a.png", false},  // ascii symbols
        {TtyAsciiLocale(), "-o - --symbols quad a.png", true},
        {TtyAsciiLocale(), "-o - -f html --symbols quad a.png", false},  // the page says UTF-8
        // --fg-only colours symbols: the terminal's own count, and so do a page's colours.
        {Tty(), "-o - --fg-only a.png", false},
        {TtyNoColor(), "-o - --fg-only a.png", false},   // NO_COLOR: drawn in tone, not refused
        {Pipe(), "-o - --fg-only a.png", true},          // a page of letters
        {Tty(), "-o - --fg-only -m ascii a.png", true},  // the user's look is a ramp
        {Tty(), "-o - --fg-only --symbols none a.png", true},
        {Tty(), "-o - --fg-only --color never a.png", true},
        {Tty(), "-o - --fg-only --color never -f html --symbols block a.png", false},
        {Pipe(), "-o - --fg-only --color never --symbols block a.png", false},  // a page
        {Pipe(), "-o - --fg-only --color never --symbols block -f ansi a.png", true},
        {Pipe(), "-o - --fg-only --symbols block -f ansi a.png", false},
    };
    for (const auto& c : cases) {
        const Case asChosen{c.stdoutGoesTo, {}, c.line, ""};
        if (c.refused)
            EXPECT_THROW(Choose(asChosen), UsageError) << c.line;
        else
            EXPECT_NO_THROW(Choose(asChosen)) << c.line;
    }
}

// The question costs up to 100 ms: it is asked only when the answer would be used.
TEST(TerminalDefaults, TheBackgroundIsWantedOnlyWhereItDecides) {
    const struct {
        const char* line;
        bool toTerminal;
        bool wanted;
    } cases[] = {
        {"-o - a.png", true, true},
        {"-o - -m ascii a.png", true, true},
        {"-o - --background light a.png", true, false},
        {"-o - --symbols none a.png", true, false},
        {"-o - -f html a.png", true, false},
        {"-o - a.png", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WantsTerminalBackground(ParseArguments(Split(c.line)), c.toTerminal), c.wanted)
            << c.line;
}

}  // namespace
}  // namespace tessaro::cli
