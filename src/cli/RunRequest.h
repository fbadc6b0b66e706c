#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "intake/Intake.h"

namespace tessaro::cli {

constexpr int kMaxWidth = 100000;
// Lines per pixel row of the scaled picture that --cell-aspect takes.
constexpr double kMaxCellAspect = 10.0;
constexpr unsigned kMaxJobs = 1024;

// What standard input may hold: it is copied into a temporary file before it is read, and a
// pipe that never ends must not fill the disk.
constexpr std::uint64_t kDefaultStdinLimit = std::uint64_t{1} << 30;
// The largest size --memory-limit and --stdin-limit take: far beyond any machine, small enough
// that sums and products of a few of them cannot overflow.
constexpr std::uint64_t kMaxSizeLimit = std::uint64_t{1} << 50;

// A command line the converter cannot act on; the text says what is wrong with it.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What a document is written as.
enum class OutputFormat { Html, Ansi, Text };

// How a cell gets its colour: from the pixel under its centre (the seed's look), or as the average
// of every pixel under it.
enum class Sampling { Centre, Area };

// Whether an ANSI document is coloured: auto colours it unless NO_COLOR is set.
enum class ColourChoice { Auto, Always, Never };

// What is behind the characters: auto asks the terminal.
enum class BackgroundChoice { Auto, Dark, Light };

// What the user asked for, as the command line says it: every option the user may leave open is
// empty until given, and the run's resolution (cli/ResolveRun.h) decides what an empty one
// means, on a terminal or not. Only the option table's rows (cli/OptionTable.cpp) fill it.
struct RunRequest {
    std::optional<int> width;            // nothing: 80, or as wide as the terminal
    std::optional<DocumentMode> mode;    // nothing: acgt
    std::optional<OutputFormat> format;  // nothing: ansi on a terminal, else html
    ColourChoice colour = ColourChoice::Auto;
    std::optional<double> cellAspect;  // lines per pixel row; nothing: 1 (0.5 to fit a terminal)
    bool fitTerminal = false;
    Sampling sampling = Sampling::Centre;
    std::optional<RampKind> rampKind;  // nothing: the mode's own
    std::optional<std::string> chars;  // the user's own ramp, sparse to dense
    bool invert = false;
    // Nothing: not given; no set at all: "none", the seed's ramp look chosen by name.
    std::optional<SymbolSets> symbols;
    bool foregroundOnly = false;
    std::optional<Dither> dither;
    std::optional<TerminalColours> palette;
    std::optional<BackgroundChoice> background;
    // Of a picture that moves: the frame drawn as a still (1 the first); nothing: the whole
    // animation where it can play, else the first frame.
    std::optional<std::uint64_t> frame;
    // How many times an animation plays in all, 0 for ever; nothing: as the file says.
    std::optional<std::uint32_t> loop;
    std::optional<std::string> output;  // "-" is standard output
    bool open = false;
    bool printRamp = false;
    std::optional<std::uint64_t> letterSeed;
    std::optional<unsigned> jobs;                                   // nothing: one per core
    std::optional<std::string> stdinType;                           // extension without the dot
    std::uint64_t memoryLimit = DecodeBudget::kDefaultMemoryBytes;  // per picture
    std::uint64_t stdinLimit = kDefaultStdinLimit;
    std::uint64_t scanLimit = DecodeBudget::kDefaultScanBlocks;  // progressive JPEG blocks
    std::uint64_t cellLimit = DecodeBudget::kDefaultCells;       // characters of one document
    bool quiet = false;
    bool showVersion = false;
    bool showHelp = false;
    std::vector<std::string> inputs;  // "-" is standard input

    // Whether symbols are asked for by name (not "none").
    bool SymbolsNamed() const { return symbols && !symbols->Empty(); }
};

// Parses the arguments after the program name, by the option table (cli/OptionTable.h). Accepts
// "-w 80", "-w80", "--width 80", "--width=80", unambiguous abbreviations ("--wid 80"), bundled
// flags ("-qj2") and "--" before inputs that begin with a dash. Throws
// UsageError for unknown options, missing or bad values, and combinations that cannot work; the
// output folder check needs the file system and happens when outputs are planned, and the checks
// that depend on the terminal happen as the run is resolved (ResolveRun).
RunRequest ParseArguments(const std::vector<std::string>& args);

// A size such as "300M": a whole number of bytes, or of KiB, MiB, GiB or TiB with the suffix
// K, M, G or T (case ignored, "KiB" and "KB" too); nothing when the text is none or is 0.
std::optional<std::uint64_t> ParseSize(std::string_view text);

// "mono", "acgt", "ascii" for the three modes.
const char* ModeName(DocumentMode mode);

// The extension (with its dot) of a document file in this format: .html, .ans, .txt.
const char* DocumentExtension(OutputFormat format);

}  // namespace tessaro::cli
