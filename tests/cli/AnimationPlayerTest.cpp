// The player with frames made up by the test: how often and which frames it draws, what the
// terminal shows in the end, and what it does when the window changes or the terminal goes away.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "MovingSquare.h"
#include "TerminalModel.h"
#include "base/Error.h"
#include "cli/AnimationPlayer.h"
#include "cli/FrameDiff.h"
#include "engine/Engine.h"
#include "support/TempDir.h"

namespace tessaro::cli {
namespace {

using namespace std::chrono_literals;
using test::MovingSquare;
using test::TerminalModel;

std::string ReadWhole(int fd) {
    ::lseek(fd, 0, SEEK_SET);
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(n));
    return bytes;
}

// Plays into a file (no terminal: never in the background, no window) and gives what was written.
std::string PlayIntoFile(MovingSquare& frames, const PlayOptions& options) {
    tessaro::test::TempDir dir;
    const std::string path = dir / "played";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0);
    PlayAnimation(fd, frames, options);
    std::string bytes = ReadWhole(fd);
    ::close(fd);
    return bytes;
}

TEST(AnimationPlayer, PlaysAsOftenAsAskedAndEndsOnTheLastFrame) {
    for (std::uint32_t plays : {1u, 2u, 3u}) {
        SCOPED_TRACE(plays);
        MovingSquare frames(4, 1ms);
        const std::string bytes = PlayIntoFile(frames, {.plays = plays});
        EXPECT_EQ(frames.drawn.size(), 4 * plays);
        EXPECT_EQ(frames.restarts, static_cast<int>(plays) - 1);
        EXPECT_TRUE(bytes.starts_with("\x1b[?25l")) << "the cursor hidden first";
        EXPECT_TRUE(bytes.ends_with("\x1b[0m\x1b[?25h")) << "reset and shown at the end";

        TerminalModel model(10, 5);
        model.Feed(bytes);
        EXPECT_TRUE(model.Unknown().empty());
        EXPECT_TRUE(model.CursorShown());
        EXPECT_TRUE(model.PlainPen());
        EXPECT_EQ(model.Line(), 4) << "below the picture";
        EXPECT_EQ(model.Column(), 0);
        TerminalModel last(10, 5);
        last.Feed(FullFrameBytes(MovingSquare::Frame(3, 10, 4), TerminalColours::Full));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 10; ++x) EXPECT_EQ(model.At(x, y), last.At(x, y)) << x << "," << y;
    }
}

TEST(AnimationPlayer, AFrameWhoseTurnComesTooLateIsNotDrawnButTheLastAlwaysIs) {
    struct Case {
        const char* what;
        std::chrono::milliseconds slow;
        std::chrono::milliseconds duration;
        std::uint32_t plays;
        std::vector<int> drawn;
    };
    // Frame 1 takes long to composite: the frames after it whose time has passed by more than
    // 250 ms are left out, until one is due again (timed from the start, not from the late
    // frame). With frames of 400 ms, frame 2 is 500 ms late, frame 3 only 100 ms. With frames of
    // 10 ms all after it are too late, but the last of the last play.
    const Case cases[] = {
        {"400 ms frames", 1300ms, 400ms, 1, {0, 1, 3, 4}},
        {"10 ms frames", 400ms, 10ms, 1, {0, 1, 4}},
        {"10 ms frames, played twice", 400ms, 10ms, 2, {0, 1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MovingSquare frames(5, c.duration);
        frames.SlowAt(1, c.slow);
        PlayIntoFile(frames, {.plays = c.plays});
        EXPECT_EQ(frames.drawn, c.drawn);
    }
}

TEST(AnimationPlayer, ATerminalThatTakesNoMoreEndsThePlay) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &old);
    MovingSquare frames(50, 1ms);
    try {
        PlayAnimation(ends[1], frames, {.plays = 0});
        ADD_FAILURE() << "played on";
    } catch (const IoError& e) {
        EXPECT_EQ(e.Detail().reason, ErrorReason::CannotWrite);
        EXPECT_EQ(e.Detail().systemError, EPIPE);
    }
    ::sigaction(SIGPIPE, &old, nullptr);
    ::close(ends[1]);
    EXPECT_EQ(frames.drawn, std::vector<int>{0});
}

// The window grows while the picture plays: the next frame shown is refitted to it and drawn in
// full over the old picture, from its top, which is erased first.
TEST(AnimationPlayer, AWindowThatChangesItsSizeGetsAPictureRefittedToIt) {
    int master = -1, slave = -1;
    winsize small{};
    small.ws_col = 10;
    small.ws_row = 5;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, &small), 0);
    termios mode{};
    ::tcgetattr(slave, &mode);
    cfmakeraw(&mode);
    mode.c_oflag |= OPOST | ONLCR;  // as a terminal's line mode passes LF on
    ::tcsetattr(slave, TCSANOW, &mode);
    std::string seen;
    std::thread reader([&] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
            seen.append(buffer, static_cast<std::size_t>(n));
    });
    MovingSquare frames(4, 20ms);
    frames.At(2, [master] {
        winsize large{};
        large.ws_col = 14;
        large.ws_row = 8;
        ::ioctl(master, TIOCSWINSZ, &large);
        ::raise(SIGWINCH);  // the kernel tells only the terminal's foreground group
    });
    PlayAnimation(slave, frames, {});
    ::close(slave);
    reader.join();
    ::close(master);

    EXPECT_EQ(frames.refits, (std::vector<std::pair<int, int>>{{14, 8}}));
    EXPECT_NE(seen.find("\x1b[4A\r\x1b[J"), std::string::npos) << "to the old picture's top";
    TerminalModel model(14, 8);
    model.Feed(seen);
    TerminalModel last(14, 8);
    last.Feed(FullFrameBytes(MovingSquare::Frame(3, 14, 7), TerminalColours::Full));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 14; ++x) EXPECT_EQ(model.At(x, y), last.At(x, y)) << x << "," << y;
    EXPECT_EQ(model.Line(), 7);
}

}  // namespace
}  // namespace tessaro::cli
