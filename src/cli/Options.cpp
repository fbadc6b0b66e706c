/*
 * Turns the command line's argument list into an Options value, or raises UsageError.
 * ParseArguments lets Scanner walk the arguments once; Scanner looks each option up in
 * KnownOptions, finds its value and hands both to Apply, which picks the reader by long name and
 * stores the result. CheckCombination runs last, on the finished Options, because conflicts
 * between options can be judged only when all of them have been read. The functions after it
 * convert sizes, modes and formats for use elsewhere as well.
 */
#include "cli/Options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

namespace tessaro::cli {

namespace {

// In DocumentMode's order.
constexpr std::string_view kModeNames[] = {"mono", "acgt", "ascii"};
// Paired with kModeNames by index: ParseMode and ModeName find a position in one array and read
// the other there, so both must change together.
constexpr DocumentMode kModes[] = {DocumentMode::Monochrome, DocumentMode::Letters,
                                   DocumentMode::Characters};

// The whole text must be the number: from_chars skips no leading space and takes no plus sign, and
// a minus only for a signed T. "80x" stops at the x, so ptr differs from end; a number too large
// for T sets ec. Both give nothing.
template <typename T>
std::optional<T> ParseWhole(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// This and the following name arrays are each paired by index with the value array after it, which
// ParseChoice relies on. The shared N makes a difference in length a compile error, but not a
// difference in order.
constexpr std::string_view kFormatNames[] = {"html", "ansi", "text"};
constexpr OutputFormat kFormats[] = {OutputFormat::Html, OutputFormat::Ansi, OutputFormat::Text};
constexpr std::string_view kColourNames[] = {"auto", "always", "never"};
constexpr ColourChoice kColourChoices[] = {ColourChoice::Auto, ColourChoice::Always,
                                           ColourChoice::Never};
constexpr std::string_view kRampKindNames[] = {"measured", "fitted", "letters"};
constexpr RampKind kRampKinds[] = {RampKind::Measured, RampKind::Fitted, RampKind::Letters};

// The entry of `values` that `text` names among `names`; a UsageError listing them otherwise.
template <typename T, std::size_t N>
T ParseChoice(std::string_view what, const std::string_view (&names)[N], const T (&values)[N],
              std::string_view text) {
    // The comparison is exact, letter case included. The distance from the start of names is the
    // index into values.
    const auto* it = std::find(std::begin(names), std::end(names), text);
    if (it != std::end(names)) return values[it - std::begin(names)];
    std::string list;
    // Builds "html, ansi or text": a comma between names and " or " before the last.
    for (std::size_t i = 0; i < N; ++i)
        list += std::string(i == 0 ? "" : (i + 1 == N ? " or " : ", ")) + std::string(names[i]);
    throw UsageError(std::string(what) + " must be " + list + ", not '" + std::string(text) + "'");
}

double ParseCellAspect(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    // Written as !(value > 0) so that NaN is refused too. The fixed format does not read
    // exponents, so "1e1" fails on ptr != end.
    if (text.empty() || ec != std::errc() || ptr != end || !(value > 0) || value > kMaxCellAspect)
        throw UsageError(
            "--cell-aspect must be a number above 0 and at most 10, such as 0.5, not '" +
            std::string(text) + "'");
    return value;
}

// A ramp of the user's own: printable ASCII only, as every writer prints every character as it
// is. Other bytes (UTF-8 too) are refused rather than shown as something the user did not type.
std::string ParseChars(std::string_view text) {
    if (text.empty()) throw UsageError("--chars needs at least one character");
    for (char c : text) {
        if (c < ' ' || c > '~')
            throw UsageError("--chars takes printable ASCII characters only (space to ~)");
    }
    return std::string(text);
}

int ParseWidth(std::string_view text) {
    const auto value = ParseWhole<long long>(text);
    // Checked while still a long long, so a number beyond int's range is refused before the cast
    // could change it.
    if (!value || *value < 0 || *value > kMaxWidth)
        throw UsageError("width must be a whole number from 0 to " + std::to_string(kMaxWidth) +
                         ", not '" + std::string(text) + "'");
    return static_cast<int>(*value);
}

DocumentMode ParseMode(std::string_view text) {
    const auto* it = std::find(std::begin(kModeNames), std::end(kModeNames), text);
    if (it == std::end(kModeNames))
        throw UsageError("mode must be mono, acgt or ascii, not '" + std::string(text) + "'");
    return kModes[it - std::begin(kModeNames)];
}

unsigned ParseJobs(std::string_view text) {
    const auto value = ParseWhole<long long>(text);
    // A minus sign can be read here because the type is signed; the lower bound then refuses "-2"
    // as well as 0.
    if (!value || *value < 1 || *value > kMaxJobs)
        throw UsageError("jobs must be a whole number from 1 to " + std::to_string(kMaxJobs) +
                         ", not '" + std::string(text) + "'");
    return static_cast<unsigned>(*value);
}

std::uint64_t ParseSeed(std::string_view text) {
    // An unsigned type takes no minus sign, so "-1" is refused and does not wrap round.
    const auto value = ParseWhole<std::uint64_t>(text);
    if (!value)
        throw UsageError("seed must be a whole number from 0 to 18446744073709551615, not '" +
                         std::string(text) + "'");
    return *value;
}

std::string ParseType(std::string_view text) {
    // Accepts an extension written with its dot: ".jpg" becomes "jpg". Only one dot is removed,
    // and "." alone ends in the error below.
    if (!text.empty() && text.front() == '.') text.remove_prefix(1);
    if (text.empty()) throw UsageError("--type needs a picture kind such as png or jpg");
    return std::string(text);
}

// The option's name is passed in because several limits share this reader. Zero is refused through
// ParseSize, which gives nothing for it.
std::uint64_t ParseLimit(std::string_view option, std::string_view text) {
    const auto value = ParseSize(text);
    if (!value || *value > kMaxSizeLimit)
        throw UsageError(std::string(option) +
                         " must be a size such as 512M or 2G (K, M, G, T: binary units), not '" +
                         std::string(text) + "'");
    return *value;
}

// The pointer stays valid after the call because KnownOptions returns a static vector that does
// not change. FindLong relies on the same.
const OptionInfo* FindShort(char c) {
    for (const auto& option : KnownOptions())
        if (option.shortName == c) return &option;
    return nullptr;
}

const OptionInfo* FindLong(std::string_view name) {
    for (const auto& option : KnownOptions())
        if (name == option.longName) return &option;
    return nullptr;
}

// Stores one option in o; value is empty for a flag. A name without a branch here falls through
// silently, so each row added to KnownOptions needs a branch too. When an option is repeated, the
// later value replaces the earlier one.
void Apply(Options& o, const OptionInfo& option, const std::string& value) {
    const std::string_view name = option.longName;
    if (name == "width") {
        o.width = ParseWidth(value);
        // Records that a width was typed, whatever its number, so that CheckCombination can refuse
        // it beside --fit-terminal.
        o.widthGiven = true;
    } else if (name == "format")
        o.format = ParseChoice("format", kFormatNames, kFormats, value);
    else if (name == "color")
        o.colour = ParseChoice("--color", kColourNames, kColourChoices, value);
    else if (name == "cell-aspect")
        o.cellAspect = ParseCellAspect(value);
    else if (name == "fit-terminal")
        o.fitTerminal = true;
    else if (name == "ramp-kind")
        o.rampKind = ParseChoice("--ramp-kind", kRampKindNames, kRampKinds, value);
    else if (name == "chars")
        o.chars = ParseChars(value);
    else if (name == "invert")
        o.invert = true;
    else if (name == "mode")
        o.mode = ParseMode(value);
    else if (name == "output")
        o.output = value;
    else if (name == "open")
        o.open = true;
    else if (name == "ramp")
        o.printRamp = true;
    else if (name == "seed")
        o.seed = ParseSeed(value);
    else if (name == "jobs")
        o.jobs = ParseJobs(value);
    else if (name == "type")
        o.stdinType = ParseType(value);
    else if (name == "memory-limit")
        o.memoryLimit = ParseLimit("--memory-limit", value);
    else if (name == "scan-limit")
        o.scanLimit = ParseLimit("--scan-limit", value);
    else if (name == "cell-limit")
        o.cellLimit = ParseLimit("--cell-limit", value);
    else if (name == "stdin-limit")
        o.stdinLimit = ParseLimit("--stdin-limit", value);
    else if (name == "quiet")
        o.quiet = true;
    else if (name == "version")
        o.showVersion = true;
    else if (name == "help")
        o.showHelp = true;
}

// Walks the argument list once, sorting options from inputs.
class Scanner {
  public:
    // Keeps a reference, not a copy: the list must outlive the Scanner, and the string views taken
    // in Run point into its strings.
    explicit Scanner(const std::vector<std::string>& args) : args_(args) {}

    Options Run() {
        Options o;
        bool optionsEnded = false;
        for (i_ = 0; i_ < args_.size(); ++i_) {
            const std::string& arg = args_[i_];
            // A lone "-" is an input, standing for standard input, and so is an empty argument;
            // testing empty() first keeps front() valid. The exact "--" has to be tested before
            // the "--" prefix, or it would be read as a long option with no name.
            if (optionsEnded || arg == "-" || arg.empty() || arg.front() != '-')
                o.inputs.push_back(arg);
            else if (arg == "--")
                optionsEnded = true;
            else if (arg.starts_with("--"))
                LongOption(o, std::string_view(arg).substr(2));
            else
                ShortOptions(o, std::string_view(arg).substr(1));
        }
        return o;
    }

  private:
    // Advances i_, the index Run's loop uses, so the value is not scanned again as an argument of
    // its own. The value may start with a dash: "-o -" stores "-" as the output.
    std::string NextValue(const std::string& shownName) {
        if (i_ + 1 >= args_.size()) throw UsageError("option " + shownName + " needs a value");
        return args_[++i_];
    }

    void LongOption(Options& o, std::string_view body) {
        const auto eq = body.find('=');
        // Without '=', eq is npos and substr takes the whole body. "width=80" gives the name
        // "width" and, further down, the value "80".
        const std::string_view name = body.substr(0, eq);
        const OptionInfo* option = FindLong(name);
        const std::string shown = "--" + std::string(name);
        if (!option) throw UsageError("unknown option " + shown);
        if (!option->takesValue && eq != std::string_view::npos)
            throw UsageError("option " + shown + " takes no value");
        std::string value;
        // An '=' settles where the value is, even with nothing after it: "--width=" passes an
        // empty value to the reader and leaves the next argument alone.
        if (option->takesValue)
            value =
                eq != std::string_view::npos ? std::string(body.substr(eq + 1)) : NextValue(shown);
        Apply(o, *option, value);
    }

    // Reads a bundle letter by letter: in "-qw80", q is applied as a flag, then w takes "80" and
    // ends the bundle. In "-wq" the q is therefore w's value, not a flag.
    void ShortOptions(Options& o, std::string_view body) {
        for (std::size_t k = 0; k < body.size(); ++k) {
            const OptionInfo* option = FindShort(body[k]);
            const std::string shown = std::string("-") + body[k];
            if (!option) throw UsageError("unknown option " + shown);
            if (!option->takesValue) {
                Apply(o, *option, {});
                continue;
            }
            // The rest of a bundle is the value ("-w80"); otherwise the next argument is.
            const std::string value =
                k + 1 < body.size() ? std::string(body.substr(k + 1)) : NextValue(shown);
            Apply(o, *option, value);
            return;
        }
    }

    const std::vector<std::string>& args_;
    std::size_t i_ = 0;
};

void CheckCombination(const Options& o) {
    if (o.chars && o.rampKind)
        throw UsageError("--chars is a ramp of its own: leave out --ramp-kind");
    if (o.fitTerminal && o.widthGiven)
        throw UsageError("--fit-terminal chooses the width: leave out -w");
    // These three need no picture, so the input checks are skipped for them. The two conflicts
    // above are still reported.
    if (o.showHelp || o.showVersion || o.printRamp) return;
    if (o.inputs.empty()) throw UsageError("no picture given");
    // Counts every input equal to "-", including one given after "--".
    const auto stdinCount = std::count(o.inputs.begin(), o.inputs.end(), "-");
    if (stdinCount > 1) throw UsageError("standard input (-) can be read only once");
    if (stdinCount == 1 && !o.stdinType)
        throw UsageError("reading standard input (-) needs --type, for example --type png");
    // A type without standard input would have no effect, so it is refused and not ignored.
    if (stdinCount == 0 && o.stdinType)
        throw UsageError("--type is only for a picture on standard input (-)");
    if (o.output == "-" && o.inputs.size() > 1)
        throw UsageError("only one picture can be written to standard output");
}

}  // namespace

// The last field says whether the option takes a value, which decides how Scanner reads the
// argument after it. It has to agree with the option's branch in Apply. The list is built on the
// first call and shared from then on.
const std::vector<OptionInfo>& KnownOptions() {
    static const std::vector<OptionInfo> options = {
        {'w', "width", true},        {'m', "mode", true},         {'o', "output", true},
        {'\0', "open", false},       {'\0', "ramp", false},       {'\0', "seed", true},
        {'j', "jobs", true},         {'\0', "type", true},        {'\0', "memory-limit", true},
        {'\0', "stdin-limit", true}, {'\0', "scan-limit", true},  {'q', "quiet", false},
        {'\0', "version", false},    {'h', "help", false},        {'f', "format", true},
        {'\0', "color", true},       {'\0', "cell-aspect", true}, {'\0', "fit-terminal", false},
        {'\0', "ramp-kind", true},   {'\0', "chars", true},       {'\0', "invert", false},
        {'\0', "cell-limit", true},
    };
    return options;
}

Options ParseArguments(const std::vector<std::string>& args) {
    Options o = Scanner(args).Run();
    CheckCombination(o);
    return o;
}

// Reads digits and an optional unit in either letter case, in steps of 1024: "512M" is 512 shifted
// left by 20 bits, 536870912. Zero, missing digits, an unknown unit and a result above 2^63 give
// nothing.
std::optional<std::uint64_t> ParseSize(std::string_view text) {
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    const auto number = ParseWhole<std::uint64_t>(text.substr(0, digits));
    if (!number || *number == 0) return std::nullopt;
    std::string unit;
    for (char c : text.substr(digits))
        unit.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    // Reduces "gib" and "gb" to "g", and "b" to no unit, meaning bytes. The size test keeps a bare
    // "ib" out of the first branch; it becomes "i" in the second and is refused as unknown.
    if (unit.ends_with("ib") && unit.size() == 3)
        unit.resize(1);
    else if (unit.ends_with("b"))
        unit.resize(unit.size() - 1);
    constexpr std::string_view kUnits = "kmgt";
    int shift = 0;
    // The position in kUnits gives the power: k is 0 and shifts by 10, g is 2 and shifts by 30.
    if (unit.size() == 1 && kUnits.find(unit[0]) != std::string_view::npos)
        shift = 10 * (static_cast<int>(kUnits.find(unit[0])) + 1);
    else if (!unit.empty())
        return std::nullopt;
    // Checked before shifting, as bits shifted out would be lost without notice. For T the shift
    // is 40, so the largest number accepted is 2^23, which gives exactly 2^63.
    if (*number > (std::uint64_t{1} << (63 - shift))) return std::nullopt;
    return *number << shift;
}

const char* ModeName(DocumentMode mode) {
    for (std::size_t i = 0; i < std::size(kModes); ++i) {
        // data() can serve as a C string because each view covers a whole string literal, which
        // ends in a null character.
        if (kModes[i] == mode) return kModeNames[i].data();
    }
    return "";
}

// Html leaves the switch for the final return, which also covers a value outside the enumerators.
const char* DocumentExtension(OutputFormat format) {
    switch (format) {
        case OutputFormat::Ansi:
            return ".ans";
        case OutputFormat::Text:
            return ".txt";
        case OutputFormat::Html:
            break;
    }
    return ".html";
}

}  // namespace tessaro::cli
