#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessaro::cli {

// The three document modes, numbered as the window's mode choice numbers them.
constexpr int kModeMono = 0;
constexpr int kModeAcgt = 1;
constexpr int kModeAscii = 2;

constexpr int kMaxWidth = 100000;
constexpr unsigned kMaxJobs = 1024;

// A command line the converter cannot act on; the text says what is wrong with it.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Options {
    int width = 80;
    int mode = kModeAcgt;
    std::optional<std::string> output;  // "-" is standard output
    bool open = false;
    bool printRamp = false;
    std::optional<std::uint64_t> seed;
    unsigned jobs = 0;                     // 0: one per core
    std::optional<std::string> stdinType;  // extension without the dot
    bool quiet = false;
    bool showVersion = false;
    bool showHelp = false;
    std::vector<std::string> inputs;  // "-" is standard input
};

// One option the converter understands, for the parser and for checking the help text.
struct OptionInfo {
    char shortName;        // '\0' when there is none
    const char* longName;  // without the dashes
    bool takesValue;
};
const std::vector<OptionInfo>& KnownOptions();

// Parses the arguments after the program name. Accepts "-w 80", "-w80", "--width 80",
// "--width=80", bundled flags ("-qj2") and "--" before inputs that begin with a dash. Throws
// UsageError for unknown options, missing or bad values, and combinations that cannot work; the
// output folder check needs the file system and happens when outputs are planned.
Options ParseArguments(const std::vector<std::string>& args);

// "mono", "acgt", "ascii" for the three modes.
const char* ModeName(int mode);

}  // namespace tessaro::cli
