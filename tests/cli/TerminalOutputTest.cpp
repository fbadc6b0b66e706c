// Documents for terminals: the formats and ramps through the whole converter, and the real
// program on a pseudo-terminal, where it chooses its format, width and colours by itself and
// must leave the terminal as it found it even when interrupted.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>

#include "Fixtures.h"
#include "InProcess.h"
#include "PseudoTerminal.h"
#include "engine/Engine.h"
#include "intake/Intake.h"

namespace tessaro::cli {
namespace {

using namespace test;

constexpr std::string_view kReset = "\x1b[0m";
// What the converter sends to learn the terminal's background: OSC 11, then DA1.
constexpr std::string_view kBackgroundQuery = "\x1b]11;?\x1b\\\x1b[c";

// --- In-process ---------------------------------------------------------------------------

TEST(TerminalFormats, DocumentsAreTheShapedRasterInTheChosenWriter) {
    TempDir dir;
    const std::string picture = dir / "p.png";
    WritePng(picture, 64, 48, PhotoLike);
    FontconfigGlyphSource glyphs;
    const GlyphRamp measured = BuildGlyphRamp(DocumentMode::Characters, glyphs, 0);
    const Raster shaped =
        LoadCentreSampled(PictureSource::FromPath(picture), RasterShape{21, 0.5, 0});
    ASSERT_EQ(shaped.Height(), 8);  // 48·21/64 = 15 rows, half of them rounded up

    std::string expected;
    std::FILE* f = std::tmpfile();
    WriteAnsi(f, RampCellLines(shaped, measured, true), TerminalColours::Xterm256);
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;) expected.push_back(static_cast<char>(c));
    std::fclose(f);

    // Standard output is no terminal here and COLORTERM unknown: the 256-colour palette.
    const RunResult ansi = RunInProcess(
        {"-f", "ansi", "-m", "ascii", "-w", "21", "--cell-aspect", "0.5", "-o", "-", picture});
    ASSERT_EQ(ansi.status, 0) << ansi.err;
    EXPECT_EQ(ansi.out, expected);

    const RunResult text = RunInProcess(
        {"-f", "text", "-m", "ascii", "-w", "21", "--cell-aspect", "0.5", "-o", "-", picture});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out, std::regex_replace(expected, std::regex("\x1b\\[[0-9;]*m"), ""));
}

TEST(TerminalFormats, FilesGetTheFormatsExtension) {
    TempDir dir;
    WritePng(dir / "p.png", 8, 6, PhotoLike);
    std::filesystem::create_directory(dir / "out");
    const RunResult beside =
        RunInProcess({"-q", "-f", "text", "-m", "mono", "-w", "8", dir / "p.png"});
    ASSERT_EQ(beside.status, 0) << beside.err;
    const RunResult folder = RunInProcess({"-q", "-f", "ansi", "-m", "mono", "-w", "8", "--type",
                                           "png", "-o", dir / "out", dir / "p.png", "-"},
                                          {.in = ReadFile(dir / "p.png")});
    ASSERT_EQ(folder.status, 0) << folder.err;
    EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"out", "p.png", "p.txt"}));
    EXPECT_EQ(FilesIn(dir / "out"), (std::vector<std::string>{"p.ans", "stdin.ans"}));
    EXPECT_EQ(ReadFile(dir / "out/p.ans"), ReadFile(dir / "p.txt")) << "mono ansi is bare text";
    EXPECT_EQ(ReadFile(dir / "p.txt").size(), 6u * (8 + 1));
}

TEST(RampOptions, TheRampPrintIsTheRampInUse) {
    FontconfigGlyphSource glyphs;
    const GlyphRamp measured = BuildRamp(RampKind::Measured, glyphs, 0);
    const GlyphRamp fitted = BuildRamp(RampKind::Fitted, glyphs, 0);
    const GlyphRamp letters = BuildRamp(RampKind::Letters, glyphs, 5);
    struct Case {
        std::vector<std::string> args;
        GlyphRamp expected;
    };
    const Case cases[] = {
        {{"-m", "mono"}, measured},
        {{"-m", "mono", "--invert"}, Inverted(measured)},
        {{"--ramp-kind", "fitted"}, fitted},
        {{"-m", "ascii", "--ramp-kind", "letters", "--seed", "5"}, letters},
        {{"-m", "acgt", "--ramp-kind", "measured"}, measured},
        {{"--chars", " .:#"}, SpreadOverSlots(" .:#")},
        {{"--chars", " .:#", "--invert"}, SpreadOverSlots("#:. ")},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("--ramp");
        const RunResult run = RunInProcess(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.expected.Text() + "\n") << args[1];
    }
}

// --ramp turns the ramp round on a dark background, as a conversion does; it asks the terminal
// only for --background auto, never for a look the terminal would choose.
TEST(RampOptions, TheRampPrintTurnsOnTheBackgroundItIsGiven) {
    FontconfigGlyphSource glyphs;
    const GlyphRamp measured = BuildRamp(RampKind::Measured, glyphs, 0);
    const struct {
        const char* background;  // nullptr: not given
        std::optional<Backdrop> answer;
        int asked;
        GlyphRamp expected;
    } cases[] = {
        {nullptr, Backdrop::Dark, 0, measured}, {"dark", Backdrop::Light, 0, Inverted(measured)},
        {"light", Backdrop::Dark, 0, measured}, {"auto", Backdrop::Dark, 1, Inverted(measured)},
        {"auto", Backdrop::Light, 1, measured}, {"auto", std::nullopt, 1, measured},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--ramp", "-m", "mono"};
        if (c.background) args.insert(args.end(), {"--background", c.background});
        int asked = 0;
        const RunResult run = RunInProcess(args, {.askBackground = [&] {
                                               ++asked;
                                               return c.answer;
                                           }});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.expected.Text() + "\n") << (c.background ? c.background : "-");
        EXPECT_EQ(asked, c.asked) << (c.background ? c.background : "-");
    }
}

// The user's ramp reaches the document: a black and white picture gives only its two ends.
TEST(RampOptions, CharsAndInvertReachTheDocument) {
    TempDir dir;
    WritePng(dir / "bw.png", 4, 2, [](int x, int) {
        return x < 2 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255};
    });
    const RunResult plain =
        RunInProcess({"-f", "text", "-w", "4", "--chars", "-+=#", "-o", "-", dir / "bw.png"});
    EXPECT_EQ(plain.out, "##--\n##--\n") << plain.err;
    const RunResult inverted = RunInProcess(
        {"-f", "text", "-w", "4", "--chars", "-+=#", "--invert", "-o", "-", dir / "bw.png"});
    EXPECT_EQ(inverted.out, "--##\n--##\n") << inverted.err;
}

// --- On a pseudo-terminal -----------------------------------------------------------------

TerminalRun RunOnTerminal(const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& env, unsigned short columns,
                          unsigned short rows, std::size_t interruptAfter = 0,
                          const std::string& backgroundReply = {}) {
    return test::RunOnTerminal(args, {.columns = columns,
                                      .rows = rows,
                                      .env = env,
                                      .backgroundReply = backgroundReply,
                                      .interruptAfter = interruptAfter});
}

// The output without the background question, which comes first when it is asked.
std::string WithoutQuery(const std::string& output) {
    return output.starts_with(kBackgroundQuery) ? output.substr(kBackgroundQuery.size()) : output;
}

std::vector<std::string> VisibleLines(const std::string& output) {
    const std::string bare =
        std::regex_replace(WithoutQuery(output), std::regex("\x1b\\[[0-9;]*m"), "");
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bare.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bare.substr(start, end - start));
    return lines;
}

class OnATerminal : public testing::Test {
  protected:
    void SetUp() override { WritePng(dir / "p.png", 60, 40, PhotoLike); }
    TempDir dir;
};

// Standard output on a terminal: ansi fitted to the window at a cell aspect of 0.5, and a ramp
// the user chose turned round for the dark background a silent terminal is taken to have; the
// same lines as the text format gives with that width.
TEST_F(OnATerminal, AnsiFitsTheWindow) {
    const TerminalRun run = RunOnTerminal({"-m", "ascii", "-o", "-", dir / "p.png"},
                                          {{"COLORTERM", "truecolor"}, {"COLUMNS", "99"}}, 37, 20);
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_TRUE(run.output.starts_with(kBackgroundQuery));
    EXPECT_NE(run.output.find("\x1b[38;2;"), std::string::npos);
    const std::vector<std::string> lines = VisibleLines(run.output);
    ASSERT_EQ(lines.size(), 12u) << "40 rows at 37 of 60 columns, halved";
    for (const auto& line : lines) EXPECT_EQ(line.size(), 37u);

    const RunResult text = RunInProcess({"-f", "text", "-m", "ascii", "-w", "37", "--cell-aspect",
                                         "0.5", "--invert", "-o", "-", dir / "p.png"});
    std::string joined;
    for (const auto& line : lines) joined += line + "\n";
    EXPECT_EQ(joined, text.out);
}

// What the terminal gets by default is exactly the document the options spell out would be,
// written to a pipe: the symbols for the locale, on the background the terminal reports.
TEST_F(OnATerminal, DefaultsAreTheDocumentTheirOptionsSpellOut) {
    const std::string light = "\x1b]11;rgb:ffff/ffff/ffff\x1b\\";
    const std::string dark = "\x1b]11;rgb:1e1e/1e1e/1e1e\a";
    const std::string picture = dir / "p.png";
    const std::map<std::string, std::string> utf8 = {{"LC_CTYPE", "C.UTF-8"}};
    const std::map<std::string, std::string> utf8TrueColour = {{"LC_ALL", "C.UTF-8"},
                                                               {"COLORTERM", "truecolor"}};
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string reply;                 // empty: the terminal does not answer
        std::vector<std::string> spelled;  // the same document to a pipe (-f ansi unless given)
        bool asks;                         // the background question comes first
    };
    const Case cases[] = {
        {{"-o", "-", picture},
         utf8TrueColour,
         "",
         {"--symbols", "block,quad", "--background", "dark", "--palette", "full"},
         true},
        // In two colours the background changes nothing; in tone alone it decides the shapes.
        {{"-o", "-", picture},
         {{"LANG", "C.UTF-8"}, {"NO_COLOR", "1"}},
         light,
         {"--symbols", "block,quad", "--background", "light", "--color", "never"},
         true},
        {{"--fit-terminal", picture},
         utf8,
         dark,
         {"--symbols", "block,quad", "--background", "dark"},
         true},
        {{"-o", "-", picture},
         {{"LANG", "C"}},
         "",
         {"--symbols", "ascii", "--background", "dark"},
         true},
        // The name is not the locale: this one does not exist, so it is the C locale.
        {{"-o", "-", picture},
         {{"LANG", "xx_XX.notutf8"}},
         "",
         {"--symbols", "ascii", "--background", "dark"},
         true},
        {{"-o", "-", "-f", "text", picture},
         {},
         light,
         {"-f", "text", "--symbols", "ascii", "--background", "light"},
         true},
        {{"-o", "-", "-m", "mono", picture}, utf8, dark, {"-m", "mono", "--invert"}, true},
        {{"-o", "-", "--background", "light", picture},
         utf8,
         "",
         {"--symbols", "block,quad", "--background", "light"},
         false},
        {{"-o", "-", "--symbols", "none", "--seed", "7", picture},
         utf8,
         dark,
         {"--seed", "7"},
         false},
    };
    for (const Case& c : cases) {
        const TerminalRun run = RunOnTerminal(c.args, c.env, 80, 24, 0, c.reply);
        ASSERT_EQ(run.exitStatus, 0) << run.output;
        std::vector<std::string> spelled = c.spelled;
        if (std::find(spelled.begin(), spelled.end(), "-f") == spelled.end())
            spelled.insert(spelled.end(), {"-f", "ansi"});
        spelled.insert(spelled.end(), {"--fit-terminal", "-o", "-", picture});
        const RunResult piped = RunInProcess(spelled);
        ASSERT_EQ(piped.status, 0) << piped.err;
        const std::string expected = (c.asks ? std::string(kBackgroundQuery) : "") +
                                     std::regex_replace(piped.out, std::regex("\n"), "\r\n");
        EXPECT_EQ(run.output, expected) << testing::PrintToString(c.args);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "p.html")) << "--fit-terminal wrote beside it";
}

TEST_F(OnATerminal, ColourFollowsTheEnvironmentAndColorOption) {
    struct Case {
        std::map<std::string, std::string> env;
        std::vector<std::string> extra;
        const char* expected;  // nullptr: no escape sequence at all
    };
    const Case cases[] = {
        {{}, {}, "\x1b[38;5;"},
        {{{"COLORTERM", "24bit"}}, {}, "\x1b[38;2;"},
        {{{"NO_COLOR", "1"}, {"COLORTERM", "truecolor"}}, {}, nullptr},
        {{{"NO_COLOR", ""}}, {}, "\x1b[38;5;"},
        {{{"NO_COLOR", "1"}}, {"--color=always"}, "\x1b[38;5;"},
        {{}, {"--color=never"}, nullptr},
        {{}, {"-m", "mono"}, nullptr},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.extra;
        for (const char* a : {"-w", "12", "-o", "-"}) args.push_back(a);
        args.push_back(dir / "p.png");
        const TerminalRun run = RunOnTerminal(args, c.env, 80, 24);
        ASSERT_EQ(run.exitStatus, 0) << run.output;
        if (c.expected) {
            EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
            EXPECT_TRUE(run.output.ends_with(std::string(kReset) + "\r\n"));
        } else {
            EXPECT_EQ(WithoutQuery(run.output).find('\x1b'), std::string::npos) << run.output;
        }
    }
}

// A document written to a file is html as before, whatever the terminal; fitting the terminal
// takes its size.
TEST_F(OnATerminal, FilesStayHtmlAndFittingTakesTheWindow) {
    const TerminalRun file = RunOnTerminal({"-q", "-m", "ascii", dir / "p.png"}, {}, 37, 20);
    ASSERT_EQ(file.exitStatus, 0) << file.output;
    EXPECT_EQ(file.output, "");
    EXPECT_TRUE(ReadFile(dir / "p.html").starts_with("<!DOCTYPE HTML")) << "html, 80 wide";
    EXPECT_EQ(ReadFile(dir / "p.html"),
              RunInProcess({"-m", "ascii", "-o", "-", dir / "p.png"}).out);

    const TerminalRun fitted =
        RunOnTerminal({"--fit-terminal", "-m", "mono", "-o", "-", dir / "p.png"}, {}, 200, 11);
    ASSERT_EQ(fitted.exitStatus, 0) << fitted.output;
    const std::vector<std::string> lines = VisibleLines(fitted.output);
    ASSERT_EQ(lines.size(), 10u) << "one line left for the prompt";
    EXPECT_EQ(lines.front().size(), 31u) << "31 columns: 20 rows, halved; 32 would give 21";
}

// Interrupted while it writes coloured lines, the program still ends the output with the reset,
// and dies of the signal as before. Without the reset the output stopped wherever the signal
// caught the writer, often inside a line or an escape sequence. Both colour depths: 24-bit, and
// the 256 colours a terminal gets by default.
TEST_F(OnATerminal, InterruptedOutputEndsWithTheReset) {
    WritePng(dir / "big.png", 300, 200, PhotoLike);
    const std::map<std::string, std::string> depths[] = {{{"COLORTERM", "truecolor"}}, {}};
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round % 2 == 0 ? "24-bit" : "256 colours");
        const TerminalRun run =
            RunOnTerminal({"-m", "ascii", "-w", "3000", "-o", "-", dir / "big.png"},
                          depths[round % 2], 80, 24, 200000 + 150000 * (round / 2));
        EXPECT_EQ(run.signal, SIGINT) << "exit " << run.exitStatus;
        ASSERT_GT(run.output.size(), 200000u);
        EXPECT_LT(run.output.size(), 20000000u) << "stopped early";
        EXPECT_TRUE(run.output.ends_with(kReset))
            << "ends with "
            << std::regex_replace(run.output.substr(run.output.size() - 40), std::regex("\x1b"),
                                  "ESC");
    }
}

}  // namespace
}  // namespace tessaro::cli
