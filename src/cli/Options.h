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

struct Options {
    int width = 80;
    bool widthGiven = false;  // without -w a terminal may choose the width
    DocumentMode mode = DocumentMode::Letters;
    bool modeGiven = false;              // symbols draw coloured cells unless -m says otherwise
    std::optional<OutputFormat> format;  // nothing: ansi on a terminal, else html
    ColourChoice colour = ColourChoice::Auto;
    std::optional<double> cellAspect;  // lines per pixel row; nothing: 1 (0.5 to fit a terminal)
    bool fitTerminal = false;
    Sampling sampling = Sampling::Centre;
    std::optional<RampKind> rampKind;  // nothing: the mode's own
    std::optional<std::string> chars;  // the user's own ramp, sparse to dense
    bool invert = false;
    std::optional<SymbolSets> symbols;  // nothing (or "none"): the ramp's characters
    bool symbolsGiven = false;          // "none" too: the user chose the look
    bool foregroundOnly = false;
    std::optional<Dither> dither;
    std::optional<TerminalColours> palette;
    std::optional<Backdrop> background;  // dark or light, given or (auto) asked of the terminal
    bool askBackground = false;          // --background auto
    std::optional<std::string> output;   // "-" is standard output
    bool open = false;
    bool printRamp = false;
    std::optional<std::uint64_t> seed;
    unsigned jobs = 0;                                              // 0: one per core
    std::optional<std::string> stdinType;                           // extension without the dot
    std::uint64_t memoryLimit = DecodeBudget::kDefaultMemoryBytes;  // per picture
    std::uint64_t stdinLimit = kDefaultStdinLimit;
    std::uint64_t scanLimit = DecodeBudget::kDefaultScanBlocks;  // progressive JPEG blocks
    std::uint64_t cellLimit = DecodeBudget::kDefaultCells;       // characters of one document
    bool quiet = false;
    bool showVersion = false;
    bool showHelp = false;
    std::vector<std::string> inputs;  // "-" is standard input
};

// Parses the arguments after the program name, by the option table (cli/OptionTable.h). Accepts
// "-w 80", "-w80", "--width 80", "--width=80", unambiguous abbreviations ("--wid 80"), bundled
// flags ("-qj2") and "--" before inputs that begin with a dash. Throws
// UsageError for unknown options, missing or bad values, and combinations that cannot work; the
// output folder check needs the file system and happens when outputs are planned, and the
// dither check (CheckDitherHasTones) needs the look the terminal defaults may choose.
Options ParseArguments(const std::vector<std::string>& args);

// --dither other than none spreads tone between a ramp's characters, so a ramp of one tone (the
// letters, or --chars of one character) cannot take it: UsageError naming --dither. `o` is the
// options a run is converted with, its terminal defaults filled in: on a terminal the symbols
// they choose have tones to spread, even where the letters would have none.
void CheckDitherHasTones(const Options& o);

// A size such as "300M": a whole number of bytes, or of KiB, MiB, GiB or TiB with the suffix
// K, M, G or T (case ignored, "KiB" and "KB" too); nothing when the text is none or is 0.
std::optional<std::uint64_t> ParseSize(std::string_view text);

// "mono", "acgt", "ascii" for the three modes.
const char* ModeName(DocumentMode mode);

// The extension (with its dot) of a document file in this format: .html, .ans, .txt.
const char* DocumentExtension(OutputFormat format);

}  // namespace tessaro::cli
