/*
 * Turns the command line into a RunRequest in two passes. Scanner walks the arguments once, sends
 * each option through its table row into the request and collects the rest as inputs.
 * CheckCombination then looks at the finished request, so the order in which options were given
 * does not matter to it, and throws UsageError for contradictions. The functions at the end
 * convert sizes and name modes and extensions without touching a request.
 */
#include "cli/RunRequest.h"

#include <algorithm>
#include <string_view>

#include "base/AsciiCase.h"
#include "cli/OptionTable.h"
#include "cli/OptionValues.h"

namespace tessaro::cli {

namespace {

// Stores one option's value; a value error gets the option's name in front of its text.
void Apply(RunRequest& o, const OptionRow& row, std::string_view value) {
    try {
        row.apply(o, value);
    } catch (const UsageError& e) {
        throw UsageError(OptionName(row) + " " + e.what());
    }
}

// Walks the argument list once, sorting options from inputs.
class Scanner {
  public:
    explicit Scanner(const std::vector<std::string>& args) : args_(args) {}

    RunRequest Run() {
        RunRequest o;
        bool optionsEnded = false;
        for (i_ = 0; i_ < args_.size(); ++i_) {
            const std::string& arg = args_[i_];
            // The test for an empty argument must come before front(), which needs a character. A
            // lone "-" is an input, and even after "--" CheckCombination still counts it as
            // standard input.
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
    // Moves i_ onto the value, so Run's loop does not read it again as an option or input. The
    // argument is taken whatever it looks like: "-o -" yields "-", and an option's name in that
    // place would be taken as the value too.
    std::string NextValue(const OptionRow& row) {
        if (i_ + 1 >= args_.size())
            throw UsageError("option " + OptionName(row) + " needs a value");
        return args_[++i_];
    }

    void LongOption(RunRequest& o, std::string_view body) {
        const auto eq = body.find('=');
        const std::string_view name = body.substr(0, eq);
        const OptionRow& row = FindLongOption(name);
        const bool valueAttached = eq != std::string_view::npos;
        if (!row.TakesValue() && valueAttached)
            throw UsageError("option " + OptionName(row) + " takes no value");
        std::string value;
        // "--width=80" gives "80"; "--width=" gives an empty value and does not reach for the next
        // argument.
        if (row.TakesValue())
            value = valueAttached ? std::string(body.substr(eq + 1)) : NextValue(row);
        Apply(o, row, value);
    }

    // "-qj2" applies q with an empty value, then hands "2" to j and returns, since the value uses
    // up the bundle.
    void ShortOptions(RunRequest& o, std::string_view body) {
        for (std::size_t k = 0; k < body.size(); ++k) {
            const OptionRow* row = FindShortOption(body[k]);
            if (!row) throw UsageError(std::string("unknown option -") + body[k]);
            if (!row->TakesValue()) {
                Apply(o, *row, {});
                continue;
            }
            // The rest of a bundle is the value ("-w80"); otherwise the next argument is.
            const std::string value =
                k + 1 < body.size() ? std::string(body.substr(k + 1)) : NextValue(*row);
            Apply(o, *row, value);
            return;
        }
    }

    // A reference, so the vector must outlive the scanner, as it does in ParseArguments.
    const std::vector<std::string>& args_;
    std::size_t i_ = 0;
};

// An unset mode or format compares unequal to every value, so these tests refuse only what has
// been set. "--symbols none" does not count as named and may stand beside --chars or the letters.
void CheckStyle(const RunRequest& o) {
    if (o.SymbolsNamed() && o.mode == DocumentMode::Letters)
        throw UsageError("--symbols draws shapes, not the acgt letters: use -m ascii or -m mono");
    if (o.SymbolsNamed() && (o.chars || o.rampKind))
        throw UsageError("--symbols draws shapes, not a ramp: leave out --chars and --ramp-kind");
    if (o.foregroundOnly && o.format == OutputFormat::Text)
        throw UsageError("--fg-only colours the symbols, and -f text has no colours");
    if (o.foregroundOnly && o.mode == DocumentMode::Monochrome)
        throw UsageError("--fg-only colours the symbols, and -m mono has no colours");
}

void CheckCombination(const RunRequest& o) {
    if (o.chars && o.rampKind)
        throw UsageError("--chars is a ramp of its own: leave out --ramp-kind");
    if (o.fitTerminal && o.width)
        throw UsageError("--fit-terminal chooses the width: leave out --width");
    // An unset format fails this test as well, so a cell size needs an explicit -f.
    if (o.cellSize && !(o.format && IsPictureFormat(*o.format)))
        throw UsageError(
            "--cell-size is the size of a picture's cell: use it with -f png or -f svg");
    CheckStyle(o);
    // These requests need no picture, so the input checks are skipped, but the contradictions
    // above are still reported.
    if (o.showHelp || o.showVersion || o.printRamp) return;
    if (o.inputs.empty()) throw UsageError("no picture given");
    const auto stdinCount = std::count(o.inputs.begin(), o.inputs.end(), "-");
    if (stdinCount > 1) throw UsageError("standard input (-) can be read only once");
    if (stdinCount == 1 && !o.stdinType)
        throw UsageError("reading standard input (-) needs --type, for example --type png");
    if (stdinCount == 0 && o.stdinType)
        throw UsageError("--type is only for a picture on standard input (-)");
    if (o.output == "-" && o.inputs.size() > 1)
        throw UsageError("only one picture can be written to standard output");
    if (o.fitTerminal && !o.output && o.inputs.size() > 1)
        throw UsageError(
            "--fit-terminal writes to standard output, where only one picture can go: name a "
            "folder with -o");
}

}  // namespace

RunRequest ParseArguments(const std::vector<std::string>& args) {
    RunRequest o = Scanner(args).Run();
    CheckCombination(o);
    return o;
}

std::optional<std::uint64_t> ParseSize(std::string_view text) {
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    const auto number = ParseWhole<std::uint64_t>(text.substr(0, digits));
    if (!number || *number == 0) return std::nullopt;
    std::string unit = AsciiLower(text.substr(digits));
    // "KiB" and "KB" both come down to "k", and a plain "B" to nothing, which means bytes.
    if (unit.ends_with("ib") && unit.size() == 3)
        unit.resize(1);
    else if (unit.ends_with("b"))
        unit.resize(unit.size() - 1);
    constexpr std::string_view kUnits = "kmgt";
    int shift = 0;
    // The place in kUnits gives a shift of 10, 20, 30 or 40: "300M" becomes 300 << 20 = 314572800.
    if (unit.size() == 1 && kUnits.find(unit[0]) != std::string_view::npos)
        shift = 10 * (static_cast<int>(kUnits.find(unit[0])) + 1);
    else if (!unit.empty())
        return std::nullopt;
    // Caps the result at 2^63, so the shift cannot lose bits: with T the shift is 40 and the
    // number may be at most 2^23.
    if (*number > (std::uint64_t{1} << (63 - shift))) return std::nullopt;
    return *number << shift;
}

const char* ModeName(DocumentMode mode) {
    for (const auto& c : kModeChoices) {
        if (c.value == mode) return c.name.data();
    }
    return "";
}

const char* DocumentExtension(OutputFormat format) {
    switch (format) {
        case OutputFormat::Ansi:
            return ".ans";
        case OutputFormat::Text:
            return ".txt";
        case OutputFormat::Png:
            return ".png";
        case OutputFormat::Svg:
            return ".svg";
        case OutputFormat::Html:
            break;
    }
    return ".html";
}

}  // namespace tessaro::cli
