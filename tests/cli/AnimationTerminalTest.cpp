// A picture that plays on a real pseudo-terminal, in a program with the converter's interrupt
// cleanup, as a job of a shell: Ctrl-C and Ctrl-Z in the middle of the play leave the terminal
// as the play found it (cursor shown, colours reset, cursor below the picture, its mode), and
// after fg the picture is drawn again in full where the cursor then is.
#include <gtest/gtest.h>
#include <signal.h>

#include <regex>
#include <string>

#include "MovingSquare.h"
#include "PseudoTerminal.h"
#include "TerminalModel.h"
#include "cli/FrameDiff.h"

namespace tessaro::cli {
namespace {

using namespace test;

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
    EXPECT_TRUE(afterStop.starts_with("\x1b[?25l")) << "hidden again after fg";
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

}  // namespace
}  // namespace tessaro::cli
