#pragma once

#include <functional>
#include <optional>

#include "engine/Engine.h"

namespace tessaro::cli {

// What the converter knows of the terminal its document may go to.
struct TerminalFacts {
    bool outIsTerminal = false;  // standard output is one
    int columns = 80;
    int rows = 24;
    bool noColour = false;    // NO_COLOR is set and not empty
    bool trueColour = false;  // COLORTERM says truecolor or 24bit
    bool utf8 = true;         // the locale's character set is UTF-8
    // What the terminal answered when asked for its background; nothing when it was not asked
    // (only a run that wants it asks, see WantsTerminalBackground) or did not tell.
    std::optional<Backdrop> background;
};

// Looks up an environment variable; nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// The facts from the window size the terminal reported (0 where it reported none), else from
// COLUMNS and LINES, else 80 × 24; the colour variables; and LocaleIsUtf8.
TerminalFacts ReadTerminalFacts(bool outIsTerminal, int windowColumns, int windowRows,
                                const EnvironmentLookup& lookup);

// Whether the character set of the user's locale (LC_ALL, else LC_CTYPE, else LANG) is UTF-8, as
// the C library resolves it: by what the locale is, not by its name, and a locale this system
// does not have is the C locale, as for every other program. The process's own locale is left
// as it was (the converter keeps "C" for everything, numbers above all). Not thread-safe: call
// it before other threads look at the locale.
bool LocaleIsUtf8();

}  // namespace tessaro::cli
