// What the converter reads from the terminal and the environment. How those facts decide a
// run is held in ResolveRunTest.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "cli/Terminal.h"

namespace tessaro::cli {
namespace {

TEST(ReadTerminalFacts, WindowThenVariablesThenDefaults) {
    struct Case {
        // A window size of 0 stands for an unknown window, which lets COLUMNS and LINES count.
        int windowColumns, windowRows;
        std::map<std::string, std::string> env;
        int columns, rows;
        bool noColour, trueColour;
    };
    // A known window of 100 by 30 beats COLUMNS=50 and LINES=20. Values that are no positive
    // number, such as wide, -3, 0 or an empty string, give 80 by 24, and 999999999 columns are
    // held to 100000. COLORTERM must match in case too, so TRUECOLOR does not count.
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
        const TerminalFacts t =
            ReadTerminalFacts(true, c.windowColumns, c.windowRows, [&](const char* name) {
                // An unset variable must give nullptr, not an empty string, so that the two can be
                // told apart. The pointer is into the map of this case, which outlives the call.
                const auto it = c.env.find(name);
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
