/*
 * Gathers what is known of the terminal from values the caller measured and from the environment,
 * read through `lookup`, while the locale is asked of the C library directly. The background is
 * left unset here.
 */
#include "cli/Terminal.h"

#include <langinfo.h>

#include <charconv>
#include <clocale>
#include <string>
#include <string_view>

#include "cli/RunRequest.h"

namespace tessaro::cli {

namespace {

// A size from the window or the environment; a missing or senseless one gives the fallback.
int SizeFrom(int window, const char* variable, int fallback) {
    // A reported window size wins over the variable, and both are capped at kMaxWidth.
    if (window > 0) return window < kMaxWidth ? window : kMaxWidth;
    if (variable) {
        const std::string_view text(variable);
        int value = 0;
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be a positive number: "120" counts, while "80x", "-5" and a value
        // too large for int give the fallback.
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
    facts.utf8 = LocaleIsUtf8();
    return facts;
}

bool LocaleIsUtf8() {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    // Copied, since the next setlocale call may overwrite the string that `current` points to.
    const std::string previous = current ? current : "C";
    const bool found = std::setlocale(LC_CTYPE, "") != nullptr;
    const bool utf8 = found && std::string_view(::nl_langinfo(CODESET)) == "UTF-8";
    // nl_langinfo reads the locale in force, so restoring has to wait until the comparison is
    // done.
    std::setlocale(LC_CTYPE, previous.c_str());
    return utf8;
}

}  // namespace tessaro::cli
