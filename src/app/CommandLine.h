#pragma once

#include <string>
#include <vector>

namespace tessaro {

// What the desktop program was asked to do by its arguments.
struct CommandLine {
    enum class Action {
        Run,         // open the window, with `picture` loaded when one is named
        Help,        // print HelpText() and end
        Version,     // print VersionText() and end
        UsageError,  // print `problem` and the usage line on stderr, end with kUsageExitCode
    };
    Action action = Action::Run;
    std::string picture;  // the picture file to load at start-up; empty for none
    std::string problem;  // for UsageError: what was wrong, in one line
};

inline constexpr int kUsageExitCode = 2;

// Reads the arguments after the program's name. Nothing is opened or created, so it runs before
// the per-user folders exist and without a display. The toolkit's own options (-platform,
// -style, ...) are let through with their values for the toolkit to take; "--" ends the options.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

const char* HelpText();
std::string VersionText();

// Writes `text` to standard output and flushes it: the exit status for --help and --version,
// 0 when it all went out, 1 when the write failed (a closed pipe, a full disk).
int PrintAndExitCode(const std::string& text);

}  // namespace tessaro
