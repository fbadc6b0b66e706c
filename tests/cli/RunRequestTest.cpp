/*
 * Checks how ParseArguments turns a command line into a RunRequest, and which lines it refuses
 * with a UsageError. Most tests are tables: a line is cut into words by Split, parsed, and
 * compared field by field with what the row expects. Options that were not given must come out as
 * empty optionals or as their defaults, because later steps tell "not said" from "said". The
 * accepted and the refused lines belong together: a limit is pinned by the last value taken in one
 * table and the first value refused in the other.
 */
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "Fixtures.h"
#include "cli/RunRequest.h"

namespace tessaro::cli {
namespace {

using test::Split;

// Makes a list comparable as one string: {"a.png", "b.png"} gives "a.png|b.png", and an empty list
// gives "". The separator goes in only once something stands before it.
std::string Joined(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& s : v) out += (out.empty() ? "" : "|") + s;
    return out;
}

// The value each spelling sets, checked field by field so a mix-up of options shows; -1 (width,
// mode) and 0 (jobs) stand for an option left open.
struct Accepted {
    const char* line;
    // -1 is free to mean "not given" because the parser refuses negative widths. 0 would not do,
    // since --width 0 is a value a user may give.
    int width;
    int mode;
    const char* output;  // nullptr: none
    // Here 0 can mean "not given", because -j 0 is refused.
    unsigned jobs;
    const char* inputs;  // joined by "|"
};

// Turns a table's number into the optional the request should hold: Given<int>(120, -1) is 120 and
// Given<int>(-1, -1) is empty. The caller names the marker, so a width of 0 still counts as given.
template <typename T>
std::optional<T> Given(int value, int open) {
    if (value == open) return std::nullopt;
    return static_cast<T>(value);
}

class AcceptedLines : public testing::TestWithParam<Accepted> {};

// Runs once for each row of the Spellings table. Each row checks the fields it leaves open as
// well, so an option that also writes into a neighbour's field fails here.
TEST_P(AcceptedLines, SetTheRightFields) {
    const Accepted& c = GetParam();
    const RunRequest o = ParseArguments(Split(c.line));
    EXPECT_EQ(o.width, Given<int>(c.width, -1));
    // The table holds the mode as an index, and DocumentModeFromIndex turns it into the enum: the
    // rows expect 0 for mono, 1 for acgt and 2 for ascii.
    EXPECT_EQ(o.mode, c.mode < 0 ? std::nullopt
                                 : std::optional<DocumentMode>(DocumentModeFromIndex(c.mode)));
    // Presence is compared first. An EXPECT does not stop the test, so the value is read only when
    // both sides have one; otherwise a missing output would be dereferenced.
    EXPECT_EQ(o.output.has_value(), c.output != nullptr);
    if (c.output && o.output) {
        EXPECT_EQ(*o.output, c.output);
    }
    EXPECT_EQ(o.jobs, c.jobs == 0 ? std::nullopt : std::optional<unsigned>(c.jobs));
    EXPECT_EQ(Joined(o.inputs), c.inputs);
}

// The numbers in a row are width, mode and jobs, with the output between mode and jobs. Widths 0
// and 100000 are the ends of the range; -5 and 100001 are refused further down. The shortened
// names need just enough letters to be unique: --ou can only be --output, while --o could also be
// --open and is refused.
INSTANTIATE_TEST_SUITE_P(
    Spellings, AcceptedLines,
    testing::Values(Accepted{"a.png", -1, -1, nullptr, 0, "a.png"},
                    Accepted{"-w 120 a.png", 120, -1, nullptr, 0, "a.png"},
                    Accepted{"-w120 a.png", 120, -1, nullptr, 0, "a.png"},
                    Accepted{"--width=120 a.png", 120, -1, nullptr, 0, "a.png"},
                    Accepted{"--width 0 a.png", 0, -1, nullptr, 0, "a.png"},
                    Accepted{"-w 100000 a.png", 100000, -1, nullptr, 0, "a.png"},
                    Accepted{"-m mono a.png", -1, 0, nullptr, 0, "a.png"},
                    Accepted{"--mode=ascii a.png", -1, 2, nullptr, 0, "a.png"},
                    Accepted{"-m acgt a.png", -1, 1, nullptr, 0, "a.png"},
                    Accepted{"a.png -o out.html", -1, -1, "out.html", 0, "a.png"},
                    Accepted{"--output=- a.png", -1, -1, "-", 0, "a.png"},
                    // A bundle: flags first, then one option whose value is the rest of the word.
                    Accepted{"-qj3 a.png b.png", -1, -1, nullptr, 3, "a.png|b.png"},
                    Accepted{"-qw40 a.png", 40, -1, nullptr, 0, "a.png"},
                    // -j at both ends of its documented range, 1 to 1024.
                    Accepted{"-j 1 a.png", -1, -1, nullptr, 1, "a.png"},
                    Accepted{"--jobs=1024 a.png", -1, -1, nullptr, 1024, "a.png"},
                    // Options may follow inputs; after "--" everything is an input, dashes and all.
                    Accepted{"a.png -w 7 b.png", 7, -1, nullptr, 0, "a.png|b.png"},
                    Accepted{"-w 7 -- -odd.png --width", 7, -1, nullptr, 0, "-odd.png|--width"},
                    // The last of repeated options wins, as users of other tools expect.
                    Accepted{"-w 1 -w 2 a.png", 2, -1, nullptr, 0, "a.png"},
                    // Long options may be shortened as long as only one begins so.
                    Accepted{"--wid 9 a.png", 9, -1, nullptr, 0, "a.png"},
                    Accepted{"--wi=9 --mo mono a.png", 9, 0, nullptr, 0, "a.png"},
                    Accepted{"--ou=x.html --j 2 a.png", -1, -1, "x.html", 2, "a.png"}));

// The seed is 2^64 - 1, the largest a 64-bit unsigned number holds, so a parser that goes through
// a signed or floating type would fail here. The next number up is among the refused lines. The
// single "-" at the end is an input, standard input, and not an option.
TEST(RunRequest, FlagsAndValuesWithoutEffectOnOtherFields) {
    const RunRequest o =
        ParseArguments(Split("--open -q --seed 18446744073709551615 --type .PNG -"));
    EXPECT_TRUE(o.open);
    EXPECT_TRUE(o.quiet);
    EXPECT_FALSE(o.printRamp);
    // ASSERT and not EXPECT, because the next line dereferences the optional. The same holds for
    // stdinType below.
    ASSERT_TRUE(o.letterSeed.has_value());
    EXPECT_EQ(*o.letterSeed, 18446744073709551615ull);
    ASSERT_TRUE(o.stdinType.has_value());
    EXPECT_EQ(*o.stdinType, "PNG") << "the dot is dropped; the kind table ignores case";
    EXPECT_EQ(Joined(o.inputs), "-");
}

// Covers the defaults, the options that change them, and ParseSize on its own. A unit is a power
// of 1024, so 1K is 1024 bytes and 300M is 300 << 20, or 314572800. The two ways of giving a
// value, after a space and after "=", are both used.
TEST(RunRequest, SizeLimitsTakeBinaryUnits) {
    const RunRequest defaults = ParseArguments({"a.png"});
    // The 64-bit type comes before the shift, since shifts such as 2 << 30 or 1 << 40 do not fit
    // an int.
    EXPECT_EQ(defaults.memoryLimit, std::uint64_t{256} << 20);
    EXPECT_EQ(defaults.stdinLimit, std::uint64_t{1} << 30);
    const RunRequest set =
        ParseArguments(Split("--memory-limit 1G --stdin-limit=300M --type png -"));
    EXPECT_EQ(set.memoryLimit, std::uint64_t{1} << 30);
    EXPECT_EQ(set.stdinLimit, std::uint64_t{300} << 20);
    EXPECT_EQ(defaults.scanLimit, std::uint64_t{64} << 20);
    EXPECT_EQ(ParseArguments(Split("--scan-limit 1K a.png")).scanLimit, 1024u);
    EXPECT_EQ(defaults.cellLimit, std::uint64_t{100} << 20);
    EXPECT_EQ(ParseArguments(Split("--cell-limit 2M a.png")).cellLimit, std::uint64_t{2} << 20);

    // An empty optional means the text is refused. A size is a whole number with at most one unit,
    // in either case, and nothing else: no sign, fraction or space, and no zero. The last row is
    // 2^24 times 2^40, which is 2^64 and would wrap round to 0 in 64 bits, so the multiplication
    // has to be checked before its result is used.
    const std::vector<std::pair<const char*, std::optional<std::uint64_t>>> sizes = {
        {"4096", 4096},
        {"64K", 64 << 10},
        {"64k", 64 << 10},
        {"64KiB", 64 << 10},
        {"64KB", 64 << 10},
        {"512M", std::uint64_t{512} << 20},
        {"2G", std::uint64_t{2} << 30},
        {"1T", std::uint64_t{1} << 40},
        {"100B", 100},
        {"0", std::nullopt},
        {"0M", std::nullopt},
        {"", std::nullopt},
        {"M", std::nullopt},
        {"1.5G", std::nullopt},
        {"-1M", std::nullopt},
        {"5X", std::nullopt},
        {"5 M", std::nullopt},
        {"16777216T", std::nullopt},  // past 2^63 bytes
    };
    for (const auto& [text, bytes] : sizes) EXPECT_EQ(ParseSize(text), bytes) << text;
}

// A line without an input is normally refused with "no picture". These requests are answered
// without reading one, so the parser has to let them through. The ramp line also shows that other
// options still count beside --ramp.
TEST(RunRequest, HelpVersionAndRampNeedNoPicture) {
    EXPECT_TRUE(ParseArguments({"--help"}).showHelp);
    EXPECT_TRUE(ParseArguments({"-h"}).showHelp);
    EXPECT_TRUE(ParseArguments({"--version"}).showVersion);
    const RunRequest ramp = ParseArguments({"--ramp", "-m", "ascii"});
    EXPECT_TRUE(ramp.printRamp);
    EXPECT_EQ(ramp.mode, DocumentMode::Characters);
}

// The terminal, shape and ramp options, each field compared so a mix-up shows.
struct Presented {
    const char* line;
    // Empty when no -f was given. The parser does not fill in a default, because ResolveRun
    // chooses the format by where the document goes.
    std::optional<OutputFormat> format;
    // Not an optional, unlike its neighbours: saying nothing and saying auto are the same request.
    ColourChoice colour;
    std::optional<double> cellAspect;
    bool fitTerminal;
    std::optional<RampKind> rampKind;
    std::optional<std::string> chars;
    bool invert;
    // Only whether a width was given; its value is compared in AcceptedLines.
    bool widthGiven;
};

TEST(RunRequest, TerminalShapeAndRampOptions) {
    using F = OutputFormat;
    using C = ColourChoice;
    using K = RampKind;
    // Cell aspects are compared exactly, so ".45" must parse to the same double as the literal
    // 0.45. The value 10 is the top of the range, and 10.5 is refused below. --fit-terminal goes
    // with --cell-aspect, which only changes the cell's shape, but not with -w, which would set
    // the same size twice. The last row has no input, which --ramp allows.
    const Presented cases[] = {
        {"a.png", {}, C::Auto, {}, false, {}, {}, false, false},
        {"-f ansi a.png", F::Ansi, C::Auto, {}, false, {}, {}, false, false},
        {"--format=text a.png", F::Text, C::Auto, {}, false, {}, {}, false, false},
        {"-fhtml a.png", F::Html, C::Auto, {}, false, {}, {}, false, false},
        {"--color=always a.png", {}, C::Always, {}, false, {}, {}, false, false},
        {"--color never a.png", {}, C::Never, {}, false, {}, {}, false, false},
        {"--cell-aspect 0.5 a.png", {}, C::Auto, 0.5, false, {}, {}, false, false},
        {"--cell-aspect=10 a.png", {}, C::Auto, 10.0, false, {}, {}, false, false},
        {"--fit-terminal --cell-aspect .45 a.png", {}, C::Auto, 0.45, true, {}, {}, false, false},
        {"--ramp-kind fitted a.png", {}, C::Auto, {}, false, K::Fitted, {}, false, false},
        {"--ramp-kind=letters -m mono a.png", {}, C::Auto, {}, false, K::Letters, {}, false, false},
        {"--ramp-kind measured --invert a.png",
         {},
         C::Auto,
         {},
         false,
         K::Measured,
         {},
         true,
         false},
        {"--chars=.:#@ a.png", {}, C::Auto, {}, false, {}, ".:#@", false, false},
        // A ramp that begins with a dash is still the option's value.
        {"--chars -+# a.png", {}, C::Auto, {}, false, {}, "-+#", false, false},
        {"-w 80 a.png", {}, C::Auto, {}, false, {}, {}, false, true},
        {"--ramp --chars ab --invert", {}, C::Auto, {}, false, {}, "ab", true, false},
    };
    // The line is printed with each mismatch, since one loop runs the whole table and the failing
    // row could not be told otherwise.
    for (const Presented& c : cases) {
        const RunRequest o = ParseArguments(Split(c.line));
        EXPECT_EQ(o.format, c.format) << c.line;
        EXPECT_EQ(o.colour, c.colour) << c.line;
        EXPECT_EQ(o.cellAspect, c.cellAspect) << c.line;
        EXPECT_EQ(o.fitTerminal, c.fitTerminal) << c.line;
        EXPECT_EQ(o.rampKind, c.rampKind) << c.line;
        EXPECT_EQ(o.chars, c.chars) << c.line;
        EXPECT_EQ(o.invert, c.invert) << c.line;
        EXPECT_EQ(o.width.has_value(), c.widthGiven) << c.line;
    }
}

// The look and background options hold what was said, and nothing where nothing was: "none" is
// a choice of no set, not the absence of one, and auto is a choice of its own.
TEST(RunRequest, SymbolsAndBackgroundKeepWhatWasSaid) {
    using B = BackgroundChoice;
    // std::nullopt is an option left out and SymbolSets{} is "none". The row with block and then
    // none shows that a repeated --symbols replaces the earlier sets and does not add to them.
    const struct {
        const char* line;
        std::optional<SymbolSets> symbols;
        std::optional<BackgroundChoice> background;
    } cases[] = {
        {"a.png", std::nullopt, std::nullopt},
        {"--symbols none a.png", SymbolSets{}, std::nullopt},
        {"--symbols block,braille a.png", SymbolSets{SymbolSetName::Block, SymbolSetName::Braille},
         std::nullopt},
        {"--symbols block --symbols none a.png", SymbolSets{}, std::nullopt},
        {"--background auto a.png", std::nullopt, B::Auto},
        {"--background auto --background dark a.png", std::nullopt, B::Dark},
        {"--background light a.png", std::nullopt, B::Light},
    };
    for (const auto& c : cases) {
        const RunRequest o = ParseArguments(Split(c.line));
        EXPECT_EQ(o.symbols, c.symbols) << c.line;
        // SymbolsNamed is true only when at least one set was chosen, so it is false both for
        // "none" and for an option left out. The field itself has to be asked to tell those two
        // apart.
        EXPECT_EQ(o.SymbolsNamed(), c.symbols && !c.symbols->Empty()) << c.line;
        EXPECT_EQ(o.background, c.background) << c.line;
    }
}

// Ramps with a space or a control character cannot come through Split.
// A picture's cell at both ends of each side's range, in either picture format; the last
// --cell-size given wins, as with every option.
TEST(RunRequest, CellSizeTakesWidthByHeight) {
    // The smallest cell is 1x1 and the largest 64x128, width first. One step outside, such as
    // 0x16, 65x16 or 8x129, is refused in the Faults table. A --cell-size without a picture format
    // is refused too, so each row names png or svg, before or after the size.
    const struct {
        const char* line;
        OutputFormat format;
        ExportCell cell;
    } cases[] = {
        {"-f png --cell-size 1x1 a.png", OutputFormat::Png, {1, 1}},
        {"-f svg --cell-size 64x128 a.png", OutputFormat::Svg, {64, 128}},
        {"--cell-size=12x20 -f png a.png", OutputFormat::Png, {12, 20}},
        {"-f png --cell-size 4x4 --cell-size 8x16 a.png", OutputFormat::Png, {8, 16}},
    };
    for (const auto& c : cases) {
        const RunRequest o = ParseArguments(Split(c.line));
        EXPECT_EQ(o.format, c.format) << c.line;
        EXPECT_EQ(o.cellSize, c.cell) << c.line;
    }
    // A picture without --cell-size leaves the field empty: the parser does not put a default size
    // in its place.
    EXPECT_EQ(ParseArguments(Split("-f png a.png")).cellSize, std::nullopt);
}

// Without the option a cell is read at its centre. The last line gives area and then centre, so it
// would fail if the first value were kept.
TEST(RunRequest, SampleChoosesHowACellIsRead) {
    EXPECT_EQ(ParseArguments(Split("a.png")).sampling, Sampling::Centre);
    EXPECT_EQ(ParseArguments(Split("--sample area a.png")).sampling, Sampling::Area);
    EXPECT_EQ(ParseArguments(Split("--sample=area --sample=centre a.png")).sampling,
              Sampling::Centre);
}

// The words are passed as a list here because Split cannot carry a space or a control character
// inside one. The accepted ramp begins with a space, which must survive and not be trimmed.
TEST(RunRequest, CharsTakePrintableAsciiOnly) {
    EXPECT_EQ(ParseArguments({"--chars", " .:-=+*#%@", "a.png"}).chars, " .:-=+*#%@");
    // A tab, an escape sequence, a UTF-8 letter, DEL and a zero byte. Each would upset a grid in
    // which one byte is one visible cell. The length 3 in the last one is needed: without it the
    // string would end at the zero byte and be a plain "x", which is a valid ramp.
    for (const std::string& bad :
         {std::string("ab\tc"), std::string("a\x1b[31m"), std::string("\xc3\xa9"),
          std::string("a\x7f"), std::string("x\0y", 3)}) {
        EXPECT_THROW(ParseArguments({"--chars", bad, "a.png"}), UsageError) << bad;
    }
}

// A line that must be refused and what the refusal has to say.
struct Refused {
    const char* line;
    // Matched as a substring, so a row may give the whole sentence or just the quoted value. Where
    // it is short, the rest of the wording can change without breaking the test.
    const char* mentions;  // part of the message that tells the user what is wrong
};

class RefusedLines : public testing::TestWithParam<Refused> {};

// Uses try and catch in place of EXPECT_THROW because the message is checked too. A line that
// parses reaches FAIL. An exception of another type is not caught here, and GoogleTest reports it
// as a failure.
TEST_P(RefusedLines, RaiseUsageErrorNamingTheFault) {
    const Refused& c = GetParam();
    try {
        ParseArguments(Split(c.line));
        FAIL() << "accepted: " << c.line;
    } catch (const UsageError& e) {
        EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos)
            << c.line << " -> " << e.what();
    }
}

// An option that needs a value takes the next word whatever it looks like. So "-w -5" is answered
// with a range message about '-5' and not as an unknown option, and "--color a.png" complains
// about 'a.png'. Values are exact and case-sensitive: ASCII, ANSI and 8X16 are refused. Rows near
// the end refuse options that contradict each other or lack a partner, such as --chars with
// --ramp-kind, and --type without a "-" among the inputs.
INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedLines,
    testing::Values(
        Refused{"", "no picture"}, Refused{"-w", "option --width needs a value"},
        Refused{"a.png --wid", "option --width needs a value"},
        Refused{"-w abc a.png", "--width must be a whole number from 0 to 100000, not 'abc'"},
        Refused{"-w -5 a.png", "'-5'"}, Refused{"-w 100001 a.png", "'100001'"},
        Refused{"-w 12x a.png", "'12x'"}, Refused{"-w 99999999999999999999 a.png", "width"},
        Refused{"--width= a.png", "--width must be"},
        Refused{"-m color a.png", "--mode must be mono, acgt or ascii, not 'color'"},
        Refused{"-m ASCII a.png", "'ASCII'"}, Refused{"-j 0 a.png", "--jobs must be"},
        Refused{"-j 1025 a.png", "jobs"}, Refused{"-j 5000 a.png", "jobs"},
        Refused{"--seed -1 a.png", "--seed must be"},
        Refused{"--seed 18446744073709551616 a.png", "seed"},
        Refused{"-x a.png", "unknown option -x"},
        Refused{"--colour a.png", "unknown option --colour"},
        Refused{"--quiet=yes a.png", "option --quiet takes no value"},
        Refused{"--qu=yes a.png", "option --quiet takes no value"},
        // An abbreviation of several options names them all; the exact name always wins.
        Refused{"--o x a.png", "option --o is ambiguous: it could be --output or --open"},
        Refused{"--ram a.png", "it could be --ramp-kind or --ramp"},
        Refused{"--ramp-kinds a.png", "unknown option --ramp-kinds"},
        Refused{"--=x a.png", "unknown option --"}, Refused{"-", "--type"},
        Refused{"--type png a.png", "standard input"}, Refused{"--type png - -", "only once"},
        Refused{"-o - a.png b.png", "standard output"},
        Refused{"--memory-limit lots a.png", "--memory-limit must be a size"},
        Refused{"--memory-limit 0 a.png", "'0'"}, Refused{"--memory-limit 2000T a.png", "'2000T'"},
        Refused{"--stdin-limit 1.5G a.png", "--stdin-limit must be a size"},
        Refused{"-f pdf a.png", "--format must be html, ansi, text, png or svg, not 'pdf'"},
        Refused{"-f png --cell-size 0x16 a.png",
                "--cell-size must be WxH with W from 1 to 64 and H from 1 to 128 pixels, such "
                "as 8x16, not '0x16'"},
        Refused{"-f png --cell-size 8x0 a.png", "'8x0'"},
        Refused{"-f png --cell-size -8x16 a.png", "'-8x16'"},
        Refused{"-f png --cell-size 65x16 a.png", "'65x16'"},
        Refused{"-f svg --cell-size 8x129 a.png", "'8x129'"},
        Refused{"-f svg --cell-size 8 a.png", "'8'"},
        Refused{"-f svg --cell-size 8x a.png", "'8x'"},
        Refused{"-f svg --cell-size x16 a.png", "'x16'"},
        Refused{"-f svg --cell-size 8X16 a.png", "'8X16'"},
        Refused{"-f svg --cell-size 8x16x2 a.png", "'8x16x2'"},
        Refused{"-f svg --cell-size a.png", "--cell-size must be"},
        Refused{"--cell-size 8x16 a.png",
                "--cell-size is the size of a picture's cell: use it "
                "with -f png or -f svg"},
        Refused{"-f html --cell-size 8x16 a.png", "use it with -f png or -f svg"},
        Refused{"-f ANSI a.png", "'ANSI'"},
        Refused{"--color=sometimes a.png", "--color must be auto, always or never"},
        Refused{"--color a.png", "'a.png'"},
        Refused{"--cell-aspect 0 a.png", "--cell-aspect must be a number"},
        Refused{"--cell-aspect -0.5 a.png", "'-0.5'"},
        Refused{"--cell-aspect 10.5 a.png", "'10.5'"}, Refused{"--cell-aspect 1/2 a.png", "'1/2'"},
        Refused{"--cell-aspect nan a.png", "'nan'"}, Refused{"--cell-aspect 1e0 a.png", "'1e0'"},
        Refused{"--ramp-kind best a.png", "--ramp-kind must be measured, fitted or letters"},
        Refused{"--chars= a.png", "--chars needs at least one character"},
        Refused{"--type . -", "--type needs a picture kind"},
        Refused{"--chars ab --ramp-kind fitted a.png", "leave out --ramp-kind"},
        Refused{"--ramp --chars ab --ramp-kind fitted", "leave out --ramp-kind"},
        Refused{"--fit-terminal -w 80 a.png", "leave out --width"},
        Refused{"--fit-terminal=yes a.png", "takes no value"},
        Refused{"--fit-terminal a.png b.png", "name a folder with -o"},
        Refused{"--sample center a.png", "--sample must be centre or area, not 'center'"},
        Refused{"--sample a.png", "'a.png'"}));

}  // namespace
}  // namespace tessaro::cli
