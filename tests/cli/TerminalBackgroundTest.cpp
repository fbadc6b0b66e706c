// The terminal's answer to the background query, what --background auto does with it, and the
// query itself on a pseudo-terminal: asked only where it cannot stop the job or eat keys, read to
// the end, and the terminal's mode kept through Ctrl-\ and Ctrl-Z.
#include <gtest/gtest.h>
#include <signal.h>

#include <regex>
#include <string>

#include "Fixtures.h"
#include "InProcess.h"
#include "PseudoTerminal.h"
#include "cli/RunRequest.h"
#include "cli/TerminalBackground.h"

namespace tessaro::cli {
namespace {

using namespace test;
using namespace std::chrono_literals;

TEST(TerminalBackground, RepliesAreReadInEveryFormDigitCountAndEnding) {
    struct Case {
        std::string reply;
        std::optional<Pixel> colour;
    };
    const Case cases[] = {
        {"\x1b]11;rgb:0000/0000/0000\x1b\\", MakePixel(0, 0, 0)},
        {"\x1b]11;rgb:ffff/ffff/ffff\a", MakePixel(255, 255, 255)},
        {"\x1b]11;rgb:1818/2828/3838\x1b\\", MakePixel(24, 40, 56)},
        {"\x1b]11;rgb:f/8/0\a", MakePixel(255, 136, 0)},
        {"junk\x1b]11;rgb:ff/00/80\a", MakePixel(255, 0, 128)},
        // The 8-bit controls: OSC 0x9d and ST 0x9c, in any mix with the 7-bit ones.
        {"\x9d"
         "11;rgb:ffff/ffff/ffff\x9c",
         MakePixel(255, 255, 255)},
        {"\x9d"
         "11;rgb:10/20/30\a",
         MakePixel(16, 32, 48)},
        {"\x1b]11;rgb:10/20/30\x9c", MakePixel(16, 32, 48)},
        // The first answer counts, whichever its form.
        {"\x1b]11;rgb:ff/ff/ff\a\x9d"
         "11;rgb:0/0/0\x9c",
         MakePixel(255, 255, 255)},
        {"\x9d"
         "11;rgb:0/0/0\x9c\x1b]11;rgb:ff/ff/ff\a",
         MakePixel(0, 0, 0)},
        // With an alpha channel, which says nothing of the colour behind a cell.
        {"\x1b]11;rgba:0000/8080/ffff/0000\x1b\\", MakePixel(0, 128, 255)},
        {"\x9d"
         "11;rgba:ff/ee/dd/cc\x9c",
         MakePixel(255, 238, 221)},
        {"\x1b]11;rgba:ffff/ffff/ffff\a", std::nullopt},
        {"\x1b]11;rgb:ffff/ffff/ffff/ffff\a", std::nullopt},
        {"\x1b]11;rgba:1/2/3/4/5\a", std::nullopt},
        {"\x1b]11;rgb:ffff/ffff\a", std::nullopt},
        {"\x1b]11;rgb:ffff/ffff/ffff", std::nullopt},  // cut short: no terminator
        {"\x1b]11;rgb:12345/0/0\a", std::nullopt},
        {"\x1b]10;rgb:ffff/ffff/ffff\a", std::nullopt},  // the foreground's answer
        {"\x1b]11;hsl:0/0/0\a", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseBackgroundReply(c.reply), c.colour)
            << std::regex_replace(c.reply, std::regex("\x1b"), "ESC");
}

// Lightness as the eye sees it: green counts most, blue least, so a pure green background is
// light and a pure red or blue one dark.
TEST(TerminalBackground, LightnessWeighsGreenAboveRedAboveBlue) {
    struct Case {
        Pixel colour;
        Backdrop backdrop;
    };
    const Case cases[] = {
        {MakePixel(24, 24, 24), Backdrop::Dark},     {MakePixel(253, 246, 227), Backdrop::Light},
        {MakePixel(0, 43, 54), Backdrop::Dark},      {MakePixel(255, 0, 0), Backdrop::Dark},
        {MakePixel(0, 255, 0), Backdrop::Light},     {MakePixel(0, 0, 255), Backdrop::Dark},
        {MakePixel(255, 0, 255), Backdrop::Dark},    {MakePixel(0, 255, 255), Backdrop::Light},
        {MakePixel(128, 128, 128), Backdrop::Light}, {MakePixel(127, 127, 127), Backdrop::Dark},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BackdropOfColour(c.colour), c.backdrop)
            << int(RedOf(c.colour)) << "," << int(GreenOf(c.colour)) << ","
            << int(BlueOf(c.colour));
}

TEST(TerminalBackground, NoTerminalNoQuestion) {
    // Standard input of a test is no terminal: nothing is asked and nothing waited for.
    EXPECT_EQ(AskTerminalBackground(-1, -1, std::chrono::milliseconds(100)), std::nullopt);
}

// --- On a pseudo-terminal -----------------------------------------------------------------

// What the converter sends: the background question, then DA1.
const std::string kQuery = std::string(kBackgroundQuestion) + std::string(kAttributesQuestion);
const std::string kLight = "\x1b]11;rgb:ffff/ffff/ffff\x1b\\";

class BackgroundQuery : public testing::Test {
  protected:
    void SetUp() override {
        WritePng(picture, 16, 12, PhotoLike);
        for (Backdrop b : {Backdrop::Dark, Backdrop::Light}) {
            const RunResult piped = RunInProcess(
                {"-f", "text", "-m", "mono", "-w", "8", "--cell-aspect", "0.5", "--background",
                 b == Backdrop::Dark ? "dark" : "light", "-o", "-", picture});
            ASSERT_EQ(piped.status, 0) << piped.err;
            (b == Backdrop::Dark ? dark : light) =
                std::regex_replace(piped.out, std::regex("\n"), "\r\n");
        }
        ASSERT_NE(dark, light) << "the picture must show which background was taken";
    }

    // The converter on a terminal: a mono text document, which turns round on a dark background.
    TerminalRun Run(const FakeTerminal& terminal) {
        return RunOnTerminal({"-f", "text", "-m", "mono", "-w", "8", "-o", "-", picture}, terminal);
    }

    TempDir dir;
    const std::string picture = dir / "p.png";
    std::string dark;
    std::string light;
};

// Whatever the terminal does, the converter ends normally with the terminal's mode as it was,
// and nothing of the answers comes back after it: no echo, nothing left for the shell but keys.
TEST_F(BackgroundQuery, AsksOnlyWhereItIsSafeAndReadsToTheLastAnswer) {
    struct Case {
        const char* what;
        FakeTerminal terminal;
        bool asks;
        Backdrop taken;
        std::string unread;  // what the shell finds afterwards
    };
    const Case cases[] = {
        {"light terminal", {.backgroundReply = kLight}, true, Backdrop::Light, ""},
        {"8-bit answers",
         {.backgroundReply = "\x9d"
                             "11;rgb:ffff/ffff/ffff\x9c",
          .attributesAnswer = "\x9b?1;2c",
          .typedAfterAnswer = "k"},
         true,
         Backdrop::Light,
         "k"},
        // Reading stops at the last answer: a key typed right behind it is the shell's.
        {"keys behind the answers",
         {.backgroundReply = kLight, .typedAfterAnswer = "ls\r"},
         true,
         Backdrop::Light,
         "ls\n"},
        {"answers only DA1", {.typedAfterAnswer = "x"}, true, Backdrop::Dark, "x"},
        {"answers nothing", {.silent = true}, true, Backdrop::Dark, ""},
        // Later than the old 100 ms limit: still read, not echoed to the screen and the shell.
        {"slow answers",
         {.backgroundReply = kLight, .replyDelay = 250ms},
         true,
         Backdrop::Light,
         ""},
        // Keys typed before the start stay for the shell, ended line or not, and nothing is asked.
        {"keys typed ahead",
         {.backgroundReply = kLight, .typedAhead = "ls\rq"},
         false,
         Backdrop::Dark,
         "ls\nq"},
        {"a key typed ahead",
         {.backgroundReply = kLight, .typedAhead = "q"},
         false,
         Backdrop::Dark,
         "q"},
        // A background job (`&`) does not touch the terminal's mode: it would be stopped.
        {"background job",
         {.backgroundReply = kLight, .job = Job::Background},
         false,
         Backdrop::Dark,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TerminalRun run = Run(c.terminal);
        EXPECT_EQ(run.exitStatus, 0) << "signal " << run.signal;
        EXPECT_EQ(run.stops, std::vector<int>{});
        EXPECT_EQ(run.output, (c.asks ? kQuery : "") + (c.taken == Backdrop::Dark ? dark : light))
            << std::regex_replace(run.output, std::regex("\x1b"), "ESC");
        EXPECT_EQ(run.unread, c.unread);
        EXPECT_TRUE(SameMode(run.after, run.before));
    }
}

// Ctrl-\ and Ctrl-Z while the terminal is out of its line mode: the shell gets it back in its own
// mode, and after fg the query goes on out of it, with its time counted anew: the job was
// stopped for longer than the limit, and the answers come only after fg.
TEST_F(BackgroundQuery, QuitAndStopLeaveTheTerminalsModeAsItWas) {
    const TerminalRun quit = Run({.backgroundReply = kLight, .atQuestion = AtQuestion::Quit});
    EXPECT_EQ(quit.signal, SIGQUIT) << "exit " << quit.exitStatus;
    EXPECT_TRUE(SameMode(quit.after, quit.before));

    const TerminalRun stopped = Run({.backgroundReply = kLight,
                                     .atQuestion = AtQuestion::StopAndContinue,
                                     .stoppedFor = 1500ms});
    EXPECT_EQ(stopped.stops, std::vector<int>{SIGTSTP});
    EXPECT_TRUE(SameMode(stopped.whileStopped, stopped.before));
    EXPECT_TRUE(stopped.rawAgain) << "the query goes on in the raw mode after SIGCONT";
    EXPECT_EQ(stopped.exitStatus, 0) << "signal " << stopped.signal;
    EXPECT_EQ(stopped.output, kQuery + light);

    // After bg the job neither reads the terminal (SIGTTIN) nor sets its mode (SIGTTOU), either
    // of which would stop it again.
    const TerminalRun background =
        Run({.backgroundReply = kLight, .atQuestion = AtQuestion::StopAndBackground});
    EXPECT_EQ(background.stops, std::vector<int>{SIGTSTP});
    EXPECT_TRUE(SameMode(background.whileStopped, background.before));
    EXPECT_EQ(background.exitStatus, 0) << "signal " << background.signal;
    EXPECT_EQ(background.output, kQuery + dark);
    EXPECT_TRUE(SameMode(background.after, background.before));
    EXPECT_TRUE(SameMode(stopped.after, stopped.before));
}

}  // namespace
}  // namespace tessaro::cli
