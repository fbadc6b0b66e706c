#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/Terminal.h"
#include "engine/Engine.h"
#include "platform/DocumentOpener.h"

namespace tessaro::cli {

constexpr int kExitConverted = 0;
constexpr int kExitSomeFailed = 1;
constexpr int kExitUsageOrAllFailed = 2;

// What the converter talks to; main fills it from the process, tests with their own streams.
struct Environment {
    std::FILE* in = stdin;
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    bool errIsTerminal = false;
    std::size_t columns = 80;          // of the terminal standard error goes to
    TerminalFacts terminal;            // where standard output goes
    DocumentOpener* opener = nullptr;  // needed for --open
    GlyphSource* glyphs = nullptr;     // nullptr: the system's Courier through fontconfig
    std::string glyphCacheFile;        // where that font's measured ink is kept; "": nowhere
    std::string cellGlyphCacheFile;    // where the ascii symbols' cell shapes are kept; "": nowhere
    std::string pageFontCacheFolder;   // where styled pages' fonts are kept; "": nowhere
    // The text font styled pages embed; empty: the one fontconfig chooses (MatchedTextFont).
    std::function<TextFontFile()> textFont;
    unsigned cores = 0;                            // 0: ask the system
    std::optional<std::uint64_t> availableMemory;  // nothing: ask the system
    // Asks the terminal for its background (--background auto); nothing when it cannot tell.
    std::function<std::optional<Backdrop>()> askBackground;
};

// The whole converter: parses args (without the program name), converts, reports, and returns
// the exit status: 0 every picture converted, 1 some failed, 2 usage error or none converted.
int RunConverter(const std::vector<std::string>& args, const Environment& env);

}  // namespace tessaro::cli
