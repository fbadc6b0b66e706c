// How options and the terminal decide a run's format, colours and raster shape, and what the
// converter reads from the terminal and the environment.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "Fixtures.h"
#include "cli/Presentation.h"
#include "cli/Terminal.h"
#include "cli/TerminalDefaults.h"

namespace tessaro::cli {
namespace {

using test::Split;

// The window of 132 by 43 differs from the usual 80 by 24, so a width of 132 or a limit of 42
// lines in a case can only have come from these facts. The two flags are the only facts the cases
// vary, and the defaults give a terminal with full colour and no NO_COLOR.
TerminalFacts Facts(bool trueColour = true, bool noColour = false) {
    TerminalFacts t;
    // Stays true even in the cases whose document does not go to the terminal; that is told apart
    // by toTerminal.
    t.outIsTerminal = true;
    t.columns = 132;
    t.rows = 43;
    t.trueColour = trueColour;
    t.noColour = noColour;
    return t;
}

// One row of the table: the first three fields are the input, the rest what must come out. The
// rows are filled by position, so a field added or moved here shifts the meaning of every row.
struct Chosen {
    const char* line;
    TerminalFacts terminal;
    bool toTerminal;
    OutputFormat format;
    TerminalColours colours;
    int width;
    double cellAspect;
    // 0 in the rows where the picture is not fitted to the window's height.
    int maxLines;
};

TEST(ChoosePresentation, FromOptionsAndTerminal) {
    using F = OutputFormat;
    using C = TerminalColours;
    const Chosen cases[] = {
        // Without new options nothing changes unless the document goes to a terminal, where
        // it fits the window at cell aspect 0.5 unless -w or --cell-aspect says otherwise.
        {"a.png", Facts(), false, F::Html, C::None, 80, 1.0, 0},
        {"-w 33 a.png", Facts(), false, F::Html, C::None, 33, 1.0, 0},
        {"-o - a.png", Facts(), true, F::Ansi, C::Full, 132, 0.5, 42},
        {"-o - -w 50 a.png", Facts(), true, F::Ansi, C::Full, 50, 0.5, 0},
        {"-o - --cell-aspect 1 a.png", Facts(), true, F::Ansi, C::Full, 132, 1.0, 42},
        {"-o - -f text a.png", Facts(), true, F::Text, C::None, 132, 0.5, 42},
        // html keeps its own width even on a terminal: its lines are no terminal lines.
        {"-o - -f html a.png", Facts(), true, F::Html, C::None, 80, 1.0, 0},
        {"-f ansi a.png", Facts(), false, F::Ansi, C::Full, 80, 1.0, 0},
        {"-f ansi a.png", Facts(false), false, F::Ansi, C::Xterm256, 80, 1.0, 0},
        // Colours: mono has none, NO_COLOR stops auto but not always, never is never.
        {"-f ansi -m mono a.png", Facts(), false, F::Ansi, C::None, 80, 1.0, 0},
        {"-f ansi -m mono --color=always a.png", Facts(), false, F::Ansi, C::None, 80, 1.0, 0},
        {"-f ansi a.png", Facts(true, true), false, F::Ansi, C::None, 80, 1.0, 0},
        {"-f ansi --color=always a.png", Facts(true, true), false, F::Ansi, C::Full, 80, 1.0,
         0},
        {"-f ansi --color=always a.png", Facts(false, true), false, F::Ansi, C::Xterm256, 80, 1.0,
         0},
        {"-f ansi --color=never a.png", Facts(), false, F::Ansi, C::None, 80, 1.0, 0},
        {"--color=always a.png", Facts(), false, F::Html, C::None, 80, 1.0, 0},
        // Shape.
        {"--cell-aspect 0.5 a.png", Facts(), false, F::Html, C::None, 80, 0.5, 0},
        {"-o - --fit-terminal a.png", Facts(), true, F::Ansi, C::Full, 132, 0.5, 42},
        {"--fit-terminal --cell-aspect 0.45 -f text a.png", Facts(), false, F::Text, C::None, 132,
         0.45, 42},
    };
    for (const Chosen& c : cases) {
        // With 43 rows, a fitted document gets 43 - 1 = 42 lines; a width given by -w drops the
        // limit to 0, while --cell-aspect alone keeps it.
        const Presentation p =
            ChooseLook(ParseArguments(Split(c.line)), c.terminal, c.toTerminal, {}).presentation;
        EXPECT_EQ(p.format, c.format) << c.line;
        EXPECT_EQ(p.colours, c.colours) << c.line;
        EXPECT_EQ(p.shape.width, c.width) << c.line;
        // Compared exactly, so 0.45 has to arrive as the very double that its text parses to, with
        // no arithmetic on the way.
        EXPECT_EQ(p.shape.cellAspect, c.cellAspect) << c.line;
        EXPECT_EQ(p.shape.maxLines, c.maxLines) << c.line;
    }
}

// One row less one would be 0, the value the table above expects where nothing is fitted, so the
// limit has to stop at 1.
TEST(ChoosePresentation, FittingLeavesAtLeastOneLine) {
    TerminalFacts tiny = Facts();
    tiny.rows = 1;
    EXPECT_EQ(
        ChoosePresentation(ParseArguments({"--fit-terminal", "a.png"}), tiny, true).shape.maxLines,
        1);
}

TEST(ReadTerminalFacts, WindowThenVariablesThenDefaults) {
    struct Case {
        // 0 stands for a window that does not tell its size; a size above 0 wins over COLUMNS and
        // LINES.
        int windowColumns, windowRows;
        std::map<std::string, std::string> env;
        int columns, rows;
        bool noColour, trueColour;
    };
    // Columns and rows fall back separately: COLUMNS of 999999999 is cut to 100000 while the rows,
    // with no LINES, become 24. Words, negative numbers, 0 and empty text count as not given.
    const Case cases[] = {
        {0, 0, {}, 80, 24, false, false},
        {100, 30, {{"COLUMNS", "50"}, {"LINES", "20"}}, 100, 30, false, false},
        {0, 0, {{"COLUMNS", "50"}, {"LINES", "20"}}, 50, 20, false, false},
        {0, 0, {{"COLUMNS", "wide"}, {"LINES", "-3"}}, 80, 24, false, false},
        {0, 0, {{"COLUMNS", "0"}, {"LINES", ""}}, 80, 24, false, false},
        {0, 0, {{"COLUMNS", "999999999"}}, 100000, 24, false, false},
        {0, 0, {{"NO_COLOR", "1"}}, 80, 24, true, false},
        {0, 0, {{"NO_COLOR", ""}}, 80, 24, false, false},  // set but empty does not count
        {0, 0, {{"COLORTERM", "truecolor"}}, 80, 24, false, true},
        {0, 0, {{"COLORTERM", "24bit"}}, 80, 24, false, true},
        {0, 0, {{"COLORTERM", "yes"}}, 80, 24, false, false},
        {0, 0, {{"COLORTERM", "TRUECOLOR"}}, 80, 24, false, false},
    };
    for (const Case& c : cases) {
        // The variables come from the case's map and not from the real environment, so the shell
        // that runs the tests cannot change the result.
        const TerminalFacts t =
            ReadTerminalFacts(true, c.windowColumns, c.windowRows, [&](const char* name) {
                const auto it = c.env.find(name);
                // As with getenv, null means unset and an empty string means set but empty. The
                // pointer is into the case's own map, which outlives the call.
                return it == c.env.end() ? nullptr : it->second.c_str();
            });
        EXPECT_EQ(t.columns, c.columns);
        EXPECT_EQ(t.rows, c.rows);
        EXPECT_EQ(t.noColour, c.noColour);
        EXPECT_EQ(t.trueColour, c.trueColour);
    }
}

}  // namespace
}  // namespace tessaro::cli
