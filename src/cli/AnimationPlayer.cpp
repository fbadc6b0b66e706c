#include "cli/AnimationPlayer.h"

#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/Error.h"
#include "base/Format.h"
#include "base/Interrupts.h"
#include "base/TerminalEscapes.h"
#include "cli/FrameDiff.h"

namespace tessaro::cli {

namespace {

using Nanoseconds = std::chrono::nanoseconds;

Nanoseconds Now() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::chrono::seconds(now.tv_sec) + Nanoseconds(now.tv_nsec);
}

// Sleeps until `due` on the monotonic clock; a signal (SIGWINCH) wakes it to sleep on to the same
// time, never to a time measured afresh.
void SleepUntil(Nanoseconds due) {
    timespec when{};
    when.tv_sec =
        static_cast<time_t>(std::chrono::duration_cast<std::chrono::seconds>(due).count());
    when.tv_nsec = static_cast<long>((due % std::chrono::seconds(1)).count());
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr) == EINTR) {
    }
}

std::string Joined(std::string_view a, std::string_view b) {
    std::string bytes(a);
    bytes += b;
    return bytes;
}

// A job that the shell has put in the background must leave the terminal alone.
bool InBackground(int fd) {
    const pid_t group = ::tcgetpgrp(fd);
    return group >= 0 && group != ::getpgrp();
}

// The terminal while the picture plays: the interrupt's farewell and the stop's show the cursor
// the play hides; when the play is over, the end's bytes do, and the converter's own farewell
// (the colour reset of a coloured document) is back.
class PlayingTerminal {
  public:
    PlayingTerminal(int fd, TerminalColours colours) : fd_(fd), colours_(colours) {
        const std::string goodbye = Joined(kTerminal.reset, kTerminal.showCursor);
        SetInterruptFarewell(fd, goodbye);
        SetStopFarewell(fd, goodbye, std::string(kTerminal.hideCursor));
        WatchWindowSize();
        TakeWindowSizeChange();
    }
    ~PlayingTerminal() {
        SetStopFarewell(-1, {}, {});
        if (!InBackground(fd_)) {
            const std::string goodbye = Joined(kTerminal.reset, kTerminal.showCursor);
            const auto turn = HoldOutputAgainstInterrupt(fd_);
            [[maybe_unused]] const ssize_t n = ::write(fd_, goodbye.data(), goodbye.size());
        }
        if (colours_ == TerminalColours::None)
            SetInterruptFarewell(-1, {});
        else
            SetInterruptFarewell(fd_, std::string(kTerminal.reset));
    }
    PlayingTerminal(const PlayingTerminal&) = delete;
    PlayingTerminal& operator=(const PlayingTerminal&) = delete;

  private:
    int fd_;
    TerminalColours colours_;
};

// One frame's bytes, whole or not at all as far as the farewell is concerned.
void WriteFrame(int fd, const std::string& bytes) {
    const auto turn = HoldOutputAgainstInterrupt(fd);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            throw IoError(
                Format("Ausgabe kann nicht geschrieben werden. %s", SystemMessage(error).c_str()),
                {ErrorReason::CannotWrite, {}, error, {}});
        }
        done += static_cast<std::size_t>(n);
    }
}

class Player {
  public:
    Player(int fd, FrameCells& frames, const PlayOptions& options)
        : fd_(fd), frames_(frames), options_(options), stops_(StopsSoFar()) {}

    void Play() {
        for (std::uint32_t play = 0; options_.plays == 0 || play < options_.plays; ++play) {
            if (play > 0) frames_.Restart();
            const bool last = options_.plays != 0 && play + 1 == options_.plays;
            if (!PlayOnce(last)) return;
        }
    }

  private:
    // One play; false when it had no frames at all, which no further play would change.
    bool PlayOnce(bool lastPlay) {
        const std::uint64_t frames = frames_.Frames();
        std::chrono::milliseconds duration{};
        std::uint64_t index = 0;
        for (;; ++index) {
            const Nanoseconds now = Now();
            if (!started_) {
                start_ = now;
                started_ = true;
            }
            Nanoseconds due = start_ + elapsed_;
            if (StopsSoFar() != stops_) due = Rebase(now);
            // The picture ends on the last frame, however late.
            const bool draw = now <= due + options_.lateness || (lastPlay && index + 1 >= frames);
            if (draw && TakeWindowSizeChange()) Refit();
            if (!frames_.Next(draw, next_, duration)) break;
            if (draw) Show(due);
            elapsed_ += duration;
        }
        return index > 0;
    }

    // After a stop the play goes on from the frame at hand, as if it were due now.
    Nanoseconds Rebase(Nanoseconds now) {
        start_ = now - elapsed_;
        return now;
    }

    void Show(Nanoseconds due) {
        SleepUntil(due);
        if (InBackground(fd_)) {
            away_ = true;  // where the picture stands is the shell's business meanwhile
            return;
        }
        const unsigned stops = StopsSoFar();
        if (stops != stops_) {
            stops_ = stops;
            away_ = true;
            Rebase(Now());
        }
        WriteFrame(fd_, Bytes());
        std::swap(shown_, next_);
        away_ = false;
        refitted_ = false;
    }

    void Refit() {
        winsize window{};
        if (::ioctl(fd_, TIOCGWINSZ, &window) != 0 || window.ws_col == 0 || window.ws_row == 0)
            return;
        frames_.Refit(window.ws_col, window.ws_row);
        refitted_ = true;
    }

    std::string Bytes() const {
        const std::string hidden(kTerminal.hideCursor);
        // The first frame, or the first after a stop: in full from where the cursor is.
        if (shown_.Lines() == 0 || away_) return hidden + FullFrameBytes(next_, options_.colours);
        if (refitted_ || shown_.Columns() != next_.Columns() || shown_.Lines() != next_.Lines()) {
            // Over the old picture, from its top (where the screen's top cuts it, from there).
            char room[kCursorMoveRoom];
            const char* end =
                PutCursorMove(room, CursorMove::Up, static_cast<unsigned>(shown_.Lines()));
            return hidden + std::string(room, static_cast<std::size_t>(end - room)) +
                   std::string(kTerminal.lineStart) + std::string(kTerminal.eraseBelow) +
                   FullFrameBytes(next_, options_.colours);
        }
        return FrameDiffBytes(shown_, next_, options_.colours);
    }

    int fd_;
    FrameCells& frames_;
    const PlayOptions& options_;
    unsigned stops_;
    bool started_ = false;
    Nanoseconds start_{};
    Nanoseconds elapsed_{};  // of the frames before the one at hand, summed across plays
    CellGrid shown_;
    CellGrid next_;
    bool away_ = false;
    bool refitted_ = false;
};

}  // namespace

void PlayAnimation(int fd, FrameCells& frames, const PlayOptions& options) {
    const PlayingTerminal terminal(fd, options.colours);
    Player(fd, frames, options).Play();
}

}  // namespace tessaro::cli
