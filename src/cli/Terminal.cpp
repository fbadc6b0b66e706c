#include "cli/Terminal.h"

#include <charconv>
#include <string>
#include <string_view>

#include "base/AsciiCase.h"
#include "cli/Options.h"

namespace tessaro::cli {

namespace {

// A size from the window or the environment; a missing or senseless one gives the fallback.
int SizeFrom(int window, const char* variable, int fallback) {
    if (window > 0) return window < kMaxWidth ? window : kMaxWidth;
    if (variable) {
        const std::string_view text(variable);
        int value = 0;
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (!text.empty() && ec == std::errc() && ptr == text.data() + text.size() && value > 0)
            return value < kMaxWidth ? value : kMaxWidth;
    }
    return fallback;
}

}  // namespace

TerminalFacts ReadTerminalFacts(bool outIsTerminal, int windowColumns, int windowRows,
                                const EnvironmentLookup& lookup) {
    TerminalFacts facts;
    facts.outIsTerminal = outIsTerminal;
    facts.columns = SizeFrom(windowColumns, lookup("COLUMNS"), 80);
    facts.rows = SizeFrom(windowRows, lookup("LINES"), 24);
    const char* noColour = lookup("NO_COLOR");
    facts.noColour = noColour && *noColour;
    const char* colourTerm = lookup("COLORTERM");
    const std::string_view term = colourTerm ? colourTerm : "";
    facts.trueColour = term == "truecolor" || term == "24bit";
    facts.utf8 = false;
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = lookup(name);
        if (!value || !*value) continue;
        std::string folded;
        for (const char* c = value; *c; ++c)
            if (*c != '-') folded += AsciiLower(*c);
        facts.utf8 = folded.find("utf8") != std::string::npos;
        break;
    }
    return facts;
}

}  // namespace tessaro::cli
