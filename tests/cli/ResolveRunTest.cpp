// How a run is resolved from what the user asked for and what the terminal is. Where a document
// goes decides its defaults: on a terminal it fits the window and shows the photo in symbols on
// the terminal's background; pipes and files keep the page's defaults. The options the user gives
// win over the terminal's.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "Fixtures.h"
#include "cli/OptionValues.h"
#include "cli/ResolveRun.h"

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

TerminalFacts Tty256NoColor() {
    TerminalFacts t = Tty256();
    t.noColour = true;
    return t;
}

TerminalFacts TtyOfOneRow() {
    TerminalFacts t = Tty();
    t.rows = 1;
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

std::string SetsName(SymbolSets sets) {
    std::string names;
    for (auto n : {SymbolSetName::Ascii, SymbolSetName::Block, SymbolSetName::Quad,
                   SymbolSetName::Sextant, SymbolSetName::Octant, SymbolSetName::Braille})
        if (sets.Has(n)) names += (names.empty() ? "" : "+") + std::string(NameOf(n));
    return names;
}

// "ansi 132x0.5 <=42 full" (the palette, "-" for a document without colours), then the look:
// "symbols block+quad colour on dark", "ramp letters turned" or "ramp cells measured".
std::string Shown(const RunDescription& run) {
    std::ostringstream out;
    out << NameIn(kFormatChoices, run.format) << " " << run.shape.width << "x"
        << run.shape.cellAspect;
    if (run.shape.maxLines > 0) out << " <=" << run.shape.maxLines;
    out << " " << (run.coloured ? NameIn(kPaletteChoices, run.palette) : "-") << " | ";
    if (run.look == Look::Symbols) {
        out << "symbols " << SetsName(run.sets)
            << (SymbolStyleOf(run).monochrome ? " tone" : " colour") << " on "
            << (run.background == Backdrop::Dark ? "dark" : "light");
        return out.str();
    }
    out << (run.look == Look::RampCells ? "ramp cells " : "ramp ")
        << (run.ramp.chars ? "chars" : NameIn(kRampKindChoices, run.ramp.kind))
        << (run.ramp.invert ? " turned" : "");
    return out.str();
}

struct Case {
    TerminalFacts stdoutGoesTo;
    std::optional<Backdrop> reported;  // the terminal's answer to the background question
    const char* line;
    const char* shown;
};

std::string Resolved(const Case& c) {
    TerminalFacts facts = c.stdoutGoesTo;
    facts.background = c.reported;
    return Shown(ResolveRun(ParseArguments(Split(c.line)), facts));
}

TEST(ResolveRun, WhereTheDocumentGoesAndWhatTheUserGave) {
    constexpr auto kDark = Backdrop::Dark;
    constexpr auto kLight = Backdrop::Light;
    const Case cases[] = {
        // On a terminal: the window's size at aspect 0.5, blocks and quadrants in two colours
        // on the reported background, else dark.
        {Tty(), {}, "-o - a.png", "ansi 132x0.5 <=42 full | symbols block+quad colour on dark"},
        {Tty(), kLight, "-o - a.png",
         "ansi 132x0.5 <=42 full | symbols block+quad colour on light"},
        {Tty(), kDark, "--fit-terminal a.png",
         "ansi 132x0.5 <=42 full | symbols block+quad colour on dark"},
        {Tty(), {}, "--type png -", "ansi 132x0.5 <=42 full | symbols block+quad colour on dark"},
        {Tty256(), {}, "-o - a.png", "ansi 132x0.5 <=42 256 | symbols block+quad colour on dark"},
        {TtyNoColor(), {}, "-o - a.png", "ansi 132x0.5 <=42 - | symbols block+quad tone on dark"},
        {Tty(),
         {},
         "-o - --color never a.png",
         "ansi 132x0.5 <=42 - | symbols block+quad tone on dark"},
        {TtyNoColor(),
         {},
         "-o - --color always a.png",
         "ansi 132x0.5 <=42 full | symbols block+quad colour on dark"},
        {TtyAsciiLocale(),
         {},
         "-o - a.png",
         "ansi 132x0.5 <=42 full | symbols ascii colour on dark"},
        {Tty(), {}, "-o - -f text a.png", "text 132x0.5 <=42 - | symbols block+quad tone on dark"},
        // The user's size wins: -w is not held to the window's height.
        {Tty(), {}, "-o - -w 50 a.png", "ansi 50x0.5 full | symbols block+quad colour on dark"},
        {Tty(),
         {},
         "-o - --cell-aspect 1 a.png",
         "ansi 132x1 <=42 full | symbols block+quad colour on dark"},
        {Tty(),
         {},
         "-o - -w 50 --cell-aspect 1 a.png",
         "ansi 50x1 full | symbols block+quad colour on dark"},
        // The user's look wins, on the terminal's background: a ramp turns round on dark.
        {Tty(), {}, "-o - -m ascii a.png", "ansi 132x0.5 <=42 full | ramp measured turned"},
        {Tty(), kLight, "-o - -m ascii a.png", "ansi 132x0.5 <=42 full | ramp measured"},
        {Tty(), {}, "-o - -m mono a.png", "ansi 132x0.5 <=42 - | ramp measured turned"},
        {Tty(), {}, "-o - -m acgt a.png", "ansi 132x0.5 <=42 full | ramp letters turned"},
        {Tty(), {}, "-o - --ramp-kind fitted a.png", "ansi 132x0.5 <=42 full | ramp fitted turned"},
        {Tty(), {}, "-o - --chars .:# a.png", "ansi 132x0.5 <=42 full | ramp chars turned"},
        {Tty(), {}, "-o - --invert a.png", "ansi 132x0.5 <=42 full | ramp letters turned"},
        {Tty(),
         {},
         "-o - --dither ordered -m ascii a.png",
         "ansi 132x0.5 <=42 full | ramp cells measured turned"},
        {Tty(),
         {},
         "-o - --symbols braille a.png",
         "ansi 132x0.5 <=42 full | symbols braille colour on dark"},
        {Tty(),
         {},
         "-o - --symbols block,sextant a.png",
         "ansi 132x0.5 <=42 full | symbols block+sextant colour on dark"},
        {Tty(),
         {},
         "-o - -m mono --symbols quad a.png",
         "ansi 132x0.5 <=42 - | symbols quad tone on dark"},
        {Tty(), kDark, "-o - --background light a.png",
         "ansi 132x0.5 <=42 full | symbols block+quad colour on light"},
        {Tty(),
         {},
         "-o - --dither diffusion a.png",
         "ansi 132x0.5 <=42 full | symbols block+quad colour on dark"},
        // --symbols none is the seed's look, not turned for the background unless asked.
        {Tty(), kDark, "-o - --symbols none a.png", "ansi 132x0.5 <=42 full | ramp letters"},
        {Tty(),
         {},
         "-o - --symbols none --background dark a.png",
         "ansi 132x0.5 <=42 full | ramp letters turned"},
        {Tty(),
         {},
         "-o - --symbols none -w 80 --cell-aspect 1 a.png",
         "ansi 80x1 full | ramp letters"},
        // A page is for a browser, even on a terminal.
        {Tty(), {}, "-o - -f html a.png", "html 80x1 full | ramp letters"},
        // Files, from a terminal or not, keep the page's defaults; --fit-terminal still sizes.
        {Tty(), {}, "a.png", "html 80x1 full | ramp letters"},
        {Tty(), {}, "-o out.ans -f ansi a.png", "ansi 80x1 full | ramp letters"},
        {Tty(), {}, "--fit-terminal -o out.html a.png", "html 132x0.5 <=42 full | ramp letters"},
        // Pipes too.
        {Pipe(), {}, "-o - a.png", "html 80x1 full | ramp letters"},
        {Pipe(), {}, "-o - -f ansi a.png", "ansi 80x1 full | ramp letters"},
        {Pipe(), {}, "--fit-terminal -f ansi a.png", "ansi 132x0.5 <=42 full | ramp letters"},
        {Pipe(), {}, "-o - -m ascii -f text a.png", "text 80x1 - | ramp measured"},
        {Pipe(),
         {},
         "-o - --symbols block -f ansi a.png",
         "ansi 80x1 full | symbols block colour on light"},
        {Pipe(),
         {},
         "--fit-terminal --cell-aspect 0.45 -f text a.png",
         "text 132x0.45 <=42 - | ramp letters"},
        // Fitting leaves a line for the prompt, and always one at least.
        {TtyOfOneRow(),
         {},
         "--fit-terminal a.png",
         "ansi 132x0.5 <=1 full | symbols block+quad colour on dark"},
        {Tty(),
         {},
         "-o - --fit-terminal a.png",
         "ansi 132x0.5 <=42 full | symbols block+quad colour on dark"},
        // Without the terminal: -w (80) and --cell-aspect (1).
        {Tty(), {}, "-w 33 a.png", "html 33x1 full | ramp letters"},
        {Tty(), {}, "--cell-aspect 0.5 a.png", "html 80x0.5 full | ramp letters"},
        // A styled page draws its cells 8 x 16 px: symbols and ramp cells take that aspect
        // unless one is given; the seed's page, ansi and text files keep 1.
        {Pipe(), {}, "--symbols octant a.png", "html 80x0.5 full | symbols octant colour on light"},
        {Tty(),
         {},
         "-o - -f html --symbols block a.png",
         "html 80x0.5 full | symbols block colour on light"},
        {Pipe(), {}, "-m mono --symbols quad a.png", "html 80x0.5 - | symbols quad tone on light"},
        {Pipe(), {}, "-m ascii --dither diffusion a.png", "html 80x0.5 full | ramp cells measured"},
        {Pipe(),
         {},
         "--symbols braille --cell-aspect 1 a.png",
         "html 80x1 full | symbols braille colour on light"},
        {Pipe(),
         {},
         "--symbols sextant --cell-aspect 0.6 -w 40 a.png",
         "html 40x0.6 full | symbols sextant colour on light"},
        {Pipe(), {}, "--symbols none a.png", "html 80x1 full | ramp letters"},
        {Pipe(),
         {},
         "-f ansi --symbols octant a.png",
         "ansi 80x1 full | symbols octant colour on light"},
        {Pipe(), {}, "-f text --symbols block a.png", "text 80x1 - | symbols block tone on light"},
        {Pipe(), {}, "-f ansi -m ascii --palette 16 a.png", "ansi 80x1 16 | ramp cells measured"},
        // Colours of an ansi file: the terminal's palette; none in mono, whatever --color says;
        // NO_COLOR stops auto but not always; never is never. A page's follow the mode alone.
        {Tty(), {}, "-f ansi a.png", "ansi 80x1 full | ramp letters"},
        {Tty256(), {}, "-f ansi a.png", "ansi 80x1 256 | ramp letters"},
        {Tty(), {}, "-f ansi -m mono a.png", "ansi 80x1 - | ramp measured"},
        {Tty(), {}, "-f ansi -m mono --color=always a.png", "ansi 80x1 - | ramp measured"},
        {TtyNoColor(), {}, "-f ansi a.png", "ansi 80x1 - | ramp letters"},
        {TtyNoColor(), {}, "-f ansi --color=always a.png", "ansi 80x1 full | ramp letters"},
        {Tty256NoColor(), {}, "-f ansi --color=always a.png", "ansi 80x1 256 | ramp letters"},
        {Tty(), {}, "-f ansi --color=never a.png", "ansi 80x1 - | ramp letters"},
        {Tty(), {}, "--color=always a.png", "html 80x1 full | ramp letters"},
        {TtyNoColor(), {}, "--color=never -m ascii a.png", "html 80x1 full | ramp measured"},
        {Tty(), {}, "-m mono a.png", "html 80x1 - | ramp measured"},
        // --palette: the cell writers take it; full asks nothing of the seed's ramp documents,
        // which keep naming the terminal's colours.
        {Tty256(), {}, "-f ansi --palette full a.png", "ansi 80x1 256 | ramp letters"},
        {Tty256(), {}, "-f ansi -m ascii --palette 16 a.png", "ansi 80x1 16 | ramp cells measured"},
        {Tty(), {}, "-f ansi -m ascii --palette 256 a.png", "ansi 80x1 256 | ramp cells measured"},
        {Tty256(),
         {},
         "-m ascii --palette full --dither ordered a.png",
         "html 80x0.5 full | ramp cells measured"},
        {Tty256(),
         {},
         "-o - --symbols quad --palette 16 a.png",
         "ansi 132x0.5 <=42 16 | symbols quad colour on dark"},
        {Tty256(),
         {},
         "-o - -m ascii --color never --palette 16 a.png",
         "ansi 132x0.5 <=42 - | ramp cells measured turned"},
        // --background auto takes the answer wherever the document goes; without one, dark on a
        // terminal's own look and light elsewhere.
        {Tty(), kLight, "-o - -m ascii --background auto a.png",
         "ansi 132x0.5 <=42 full | ramp measured"},
        {Tty(),
         {},
         "-o - -m ascii --background auto a.png",
         "ansi 132x0.5 <=42 full | ramp measured turned"},
        {Tty(), kDark, "-m ascii --background auto a.png", "html 80x1 full | ramp measured turned"},
        {Tty(), {}, "-m ascii --background auto a.png", "html 80x1 full | ramp measured"},
        {Tty(), kDark, "-o - --symbols none --background auto a.png",
         "ansi 132x0.5 <=42 full | ramp letters turned"},
        {Tty(),
         {},
         "-o - --symbols none --background auto a.png",
         "ansi 132x0.5 <=42 full | ramp letters"},
        // An answer that was not asked for decides nothing off the terminal.
        {Tty(), kDark, "-m ascii a.png", "html 80x1 full | ramp measured"},
        // Pictures of the page keep the page's defaults wherever they go, as html does.
        {Tty(), kDark, "-o - -f svg a.png", "svg 80x1 full | ramp letters"},
        {Pipe(), {}, "-o - -f png -m mono a.png", "png 80x1 - | ramp measured"},
        {Tty(), kDark, "-o - -f svg --symbols quad a.png",
         "svg 80x1 full | symbols quad colour on light"},
    };
    for (const Case& c : cases) EXPECT_EQ(Resolved(c), c.shown) << c.line;
}

// What the terminal defaults choose can always be drawn; what the user asks for may not be.
TEST(ResolveRun, RefusedLooksDependOnWhereTheDocumentGoes) {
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
        {TtyAsciiLocale(), "-o - -f svg --symbols quad a.png", false},   // and so does an SVG
        {TtyAsciiLocale(), "-f png --symbols quad a.png", false},        // a PNG has no text
        // A PNG's bytes go to a file or a pipe, never to a terminal; an SVG is text.
        {Tty(), "-o - -f png a.png", true},
        {Tty(), "-f png --fit-terminal a.png", true},
        {Tty(), "--type png -f png -", true},
        {Tty(), "-f png a.png", false},
        {Tty(), "-f png --fit-terminal -o x.png a.png", false},
        {Pipe(), "-o - -f png a.png", false},
        {Tty(), "-o - -f svg a.png", false},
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
            EXPECT_THROW(Resolved(asChosen), UsageError) << c.line;
        else
            EXPECT_NO_THROW(Resolved(asChosen)) << c.line;
    }
}

// The refusal of a PNG for a terminal names the option that chose it.
TEST(ResolveRun, APngForATerminalNamesTheFormat) {
    try {
        ResolveRun(ParseArguments(Split("-o - -f png a.png")), Tty());
        FAIL() << "accepted";
    } catch (const UsageError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "--format png writes a picture's bytes, which a terminal cannot show: name a "
                  "file with -o, or pipe the output");
    }
}

// The question costs a round trip to the terminal (a second for one that answers nothing): it is
// asked only when the answer would be used.
TEST(ResolveRun, TheBackgroundIsWantedOnlyWhereItDecides) {
    const struct {
        TerminalFacts stdoutGoesTo;
        const char* line;
        bool wanted;
    } cases[] = {
        {Tty(), "-o - a.png", true},
        {Tty(), "--fit-terminal a.png", true},
        {Tty(), "--type png -", true},
        {Tty(), "-o - -m ascii a.png", true},
        {Tty(), "-o - --background light a.png", false},
        {Tty(), "-o - --symbols none a.png", false},
        {Tty(), "-o - -f html a.png", false},
        {Tty(), "a.png", false},
        {Tty(), "-o out.ans -f ansi a.png", false},
        {Pipe(), "-o - a.png", false},
        // auto asks wherever the document goes, and for the seed's look too.
        {Pipe(), "--background auto a.png", true},
        {Tty(), "-o - --symbols none --background auto a.png", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WantsTerminalBackground(ParseArguments(Split(c.line)), c.stdoutGoesTo), c.wanted)
            << c.line;
}

}  // namespace
}  // namespace tessaro::cli
