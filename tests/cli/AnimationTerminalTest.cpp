// A picture that plays on a real pseudo-terminal, in a program with the converter's interrupt
// cleanup, as a job of a shell: Ctrl-C and Ctrl-Z in the middle of the play leave the terminal
// as the play found it (cursor shown, colours reset, cursor below the picture, its mode), and
// after fg the picture is drawn again in full where the cursor then is.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <regex>
#include <string>

#include "MovingSquare.h"
#include "PseudoTerminal.h"
#include "TerminalModel.h"
#include "cli/FrameDiff.h"
#include "support/GifRecords.h"
#include "support/TempDir.h"

namespace tessaro::cli {
namespace {

using namespace test;
using tessaro::test::Bytes;
using tessaro::test::Gif;
using tessaro::test::Image;
using tessaro::test::Netscape;

constexpr int kColumns = 12;
constexpr int kLines = 5;
constexpr std::string_view kGoodbye = "\x1b[0m\x1b[?25h";

FakeTerminal PlayingTerminal() {
    FakeTerminal t;
    t.columns = 40;
    t.rows = 20;
    t.env = {{"LC_ALL", "C.UTF-8"}, {"FONTCONFIG_FILE", "/dev/null"}};
    t.program = TESSARO_PLAY_PROBE_BIN;
    return t;
}

// The probe's first frame as the terminal receives it (LF as CR LF), and a little more.
std::size_t PastTheFirstFrame() {
    const std::string full =
        FullFrameBytes(MovingSquare::Frame(0, kColumns, kLines), TerminalColours::Full);
    return full.size() + kLines + 20;
}

// The lines of `model` just above its cursor show `frame`.
void ExpectShownAboveCursor(const TerminalModel& model, int frame) {
    TerminalModel expected(kColumns, kLines + 1);
    expected.Feed(
        FullFrameBytes(MovingSquare::Frame(frame, kColumns, kLines), TerminalColours::Full));
    ASSERT_GE(model.Line(), kLines);
    for (int y = 0; y < kLines; ++y)
        for (int x = 0; x < kColumns; ++x)
            EXPECT_EQ(model.At(x, model.Line() - kLines + y), expected.At(x, y)) << x << "," << y;
}

TEST(AnimationOnTerminal, CtrlCInTheMiddleLeavesTheTerminalAsItWas) {
    FakeTerminal t = PlayingTerminal();
    t.interruptAfter = PastTheFirstFrame();
    const TerminalRun run = RunOnTerminal({"400", "20", "1", "12", "5"}, t);
    EXPECT_EQ(run.signal, SIGINT);
    EXPECT_TRUE(run.output.ends_with(kGoodbye)) << run.output.substr(run.output.size() - 40);
    TerminalModel model(t.columns, t.rows);
    model.Feed(run.output);
    EXPECT_TRUE(model.Unknown().empty());
    EXPECT_TRUE(model.CursorShown());
    EXPECT_TRUE(model.PlainPen());
    EXPECT_EQ(model.Line(), kLines) << "below the picture";
    EXPECT_EQ(model.Column(), 0);
    EXPECT_TRUE(SameMode(run.before, run.after));
}

TEST(AnimationOnTerminal, CtrlZShowsTheCursorAndFgDrawsThePictureAgainInFull) {
    FakeTerminal t = PlayingTerminal();
    t.stopAfter = PastTheFirstFrame();
    t.stoppedFor = std::chrono::milliseconds(100);
    const TerminalRun run = RunOnTerminal({"30", "20", "1", "12", "5"}, t);
    EXPECT_EQ(run.exitStatus, 0);
    ASSERT_EQ(run.stops, std::vector<int>{SIGTSTP});
    const std::string beforeStop = run.output.substr(0, run.outputAtStop);
    const std::string afterStop = run.output.substr(run.outputAtStop);
    EXPECT_TRUE(beforeStop.ends_with(kGoodbye)) << "reset and cursor shown for the shell";
    // Hidden again at fg, before any frame, and the frame drawn in full hides it too.
    EXPECT_TRUE(afterStop.starts_with("\x1b[?25l\x1b[?25l")) << afterStop.substr(0, 20);
    // The first frame after fg is drawn from where the cursor is, moving up nowhere.
    const std::string firstLine = afterStop.substr(0, afterStop.find('\n'));
    EXPECT_FALSE(std::regex_search(firstLine, std::regex("\x1b\\[[0-9]+A"))) << firstLine;
    EXPECT_NE(firstLine.find("▒▒▒▒▒▒▒▒▒▒▒▒"), std::string::npos) << "a whole line of the picture";

    TerminalModel model(t.columns, t.rows);
    model.Feed(run.output);
    EXPECT_TRUE(model.Unknown().empty());
    EXPECT_TRUE(model.CursorShown());
    EXPECT_TRUE(model.PlainPen());
    EXPECT_EQ(model.Line(), 2 * kLines) << "below the picture drawn again";
    ExpectShownAboveCursor(model, 29);
    EXPECT_TRUE(SameMode(run.before, run.after));
}

// A GIF of a 4 × 4 screen whose frames are each one colour of the global palette (0 red, 2
// blue), shown 50 ms each, with the loop block's count where one is given.
std::string SolidFramesGif(const std::vector<std::uint8_t>& colours,
                           std::optional<unsigned> loops = std::nullopt) {
    std::vector<Bytes> records;
    if (loops) records.push_back(Netscape(*loops));
    for (std::uint8_t colour : colours)
        records.push_back(
            Image({.delayCs = 5, .width = 4, .height = 4, .indices = Bytes(16, colour)}));
    const Bytes gif = Gif(4, 4, records);
    return std::string(gif.begin(), gif.end());
}

// The converter itself plays a GIF on the terminal: the first frame in full, each later one as
// the changes from the one before, which end with a move down to home and a carriage return.
// --loop 2 plays the two frames twice, --loop 3 three times.
TEST(AnimationOnTerminal, TheConverterPlaysAsOftenAsLoopOrTheFileSays) {
    tessaro::test::TempDir dir;
    struct Case {
        std::optional<unsigned> fileLoops;
        std::vector<std::string> loop;
        std::size_t laterFrames;
    };
    const Case cases[] = {
        {std::nullopt, {}, 1},  // no loop block: once
        {1, {}, 3},             // repeated once after the first play
        {std::nullopt, {"--loop", "2"}, 3},
        {1, {"--loop", "3"}, 5},  // --loop over the file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.laterFrames);
        const std::string picture = dir / "two.gif";
        std::ofstream(picture, std::ios::binary | std::ios::trunc)
            << SolidFramesGif({0, 2}, c.fileLoops);
        FakeTerminal t = PlayingTerminal();
        t.program.clear();
        std::vector<std::string> args = {"-f", "ansi", "--symbols", "block", "--background", "dark",
                                         "-w", "8",    "-o",        "-",     picture};
        args.insert(args.begin(), c.loop.begin(), c.loop.end());
        const TerminalRun run = RunOnTerminal(args, t);
        EXPECT_EQ(run.exitStatus, 0) << run.output;
        const std::regex home("\x1b\\[[0-9]+B\r(?!\n)");
        EXPECT_EQ(static_cast<std::size_t>(std::distance(
                      std::sregex_iterator(run.output.begin(), run.output.end(), home),
                      std::sregex_iterator())),
                  c.laterFrames);
        EXPECT_TRUE(run.output.starts_with("\x1b[?25l"));
        EXPECT_TRUE(run.output.ends_with(kGoodbye));
    }
}

// A frame that cannot be read ends the play where it is: the frames before it stay shown, the
// terminal is left as it was, and the error follows the picture. Shown in part, the picture makes
// the run fail (1); cut in its first frame, nothing was shown and it is simply not converted (2).
TEST(AnimationOnTerminal, AFrameThatCannotBeReadEndsThePlayAfterTheFramesBeforeIt) {
    tessaro::test::TempDir dir;
    struct Case {
        std::size_t keep;  // bytes of the GIF kept
        int exitStatus;
        std::size_t laterFrames;
    };
    const std::string whole = SolidFramesGif({0, 2, 0});
    // The last frame's image data lies just before the trailer: cut into it, or into the first.
    const Case cases[] = {{whole.size() - 6, 1, 1}, {40, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keep);
        const std::string picture = dir / "cut.gif";
        std::ofstream(picture, std::ios::binary | std::ios::trunc) << whole.substr(0, c.keep);
        FakeTerminal t = PlayingTerminal();
        t.program.clear();
        const TerminalRun run = RunOnTerminal({"-f", "ansi", "--symbols", "block", "--background",
                                               "dark", "-w", "8", "-o", "-", picture},
                                              t);
        EXPECT_EQ(run.exitStatus, c.exitStatus) << run.output;
        const std::regex home("\x1b\\[[0-9]+B\r(?!\n)");
        EXPECT_EQ(static_cast<std::size_t>(std::distance(
                      std::sregex_iterator(run.output.begin(), run.output.end(), home),
                      std::sregex_iterator())),
                  c.laterFrames);
        const std::size_t error = run.output.find("cut.gif: damaged GIF picture");
        ASSERT_NE(error, std::string::npos) << run.output;
        if (c.exitStatus == 1) {
            EXPECT_NE(run.output.substr(0, error).find(kGoodbye), std::string::npos)
                << "the terminal is given back before the error is told";
            TerminalModel model(t.columns, t.rows);
            model.Feed(run.output.substr(0, error));
            EXPECT_TRUE(model.CursorShown());
            EXPECT_TRUE(model.PlainPen());
        }
    }
}

// Played for ever (its loop block says 0), the converter ends on Ctrl-C with the terminal as it
// was.
TEST(AnimationOnTerminal, TheConverterPlayingForEverEndsCleanlyOnCtrlC) {
    tessaro::test::TempDir dir;
    const std::string picture = dir / "two.gif";
    std::ofstream(picture, std::ios::binary) << SolidFramesGif({0, 2}, 0);
    FakeTerminal t = PlayingTerminal();
    t.program.clear();
    t.interruptAfter = 2000;
    const TerminalRun run = RunOnTerminal(
        {"-f", "ansi", "--symbols", "block", "--background", "dark", "-w", "8", "-o", "-", picture},
        t);
    EXPECT_EQ(run.signal, SIGINT);
    EXPECT_TRUE(run.output.ends_with(kGoodbye));
    TerminalModel model(t.columns, t.rows);
    model.Feed(run.output);
    EXPECT_TRUE(model.CursorShown());
    EXPECT_TRUE(model.PlainPen());
    EXPECT_EQ(model.Column(), 0);
    EXPECT_EQ(model.Line(), 4) << "below the picture of 8 columns and 4 lines";
    EXPECT_TRUE(SameMode(run.before, run.after));
}

}  // namespace
}  // namespace tessaro::cli
