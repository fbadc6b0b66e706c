#pragma once

#include <functional>

namespace tessaro::cli {

// What the converter knows of the terminal its document may go to.
struct TerminalFacts {
    bool outIsTerminal = false;  // standard output is one
    int columns = 80;
    int rows = 24;
    bool noColour = false;    // NO_COLOR is set and not empty
    bool trueColour = false;  // COLORTERM says truecolor or 24bit
    bool utf8 = true;         // the locale's character set (LC_ALL, LC_CTYPE, LANG) is UTF-8
};

// Looks up an environment variable; nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// The facts from the window size the terminal reported (0 where it reported none), else from
// COLUMNS and LINES, else 80 × 24; the colour variables; and whether the first of LC_ALL,
// LC_CTYPE and LANG that is set names UTF-8 (none set is the C locale, which does not).
TerminalFacts ReadTerminalFacts(bool outIsTerminal, int windowColumns, int windowRows,
                                const EnvironmentLookup& lookup);

}  // namespace tessaro::cli
