#pragma once
// A picture that moves, played on the terminal at its own pace: frames timed from the start of
// the play, a frame that comes too late left out, each frame redrawing only the cells that changed
// (cli/FrameDiff.h), the cursor hidden meanwhile and the terminal left as it was found however the
// play ends (its end, Ctrl-C, a closed terminal) or pauses (Ctrl-Z, then fg).

#include <chrono>
#include <cstdint>

#include "engine/Engine.h"

namespace tessaro::cli {

// The frames of one animation as the player takes them: composited one after another, each made
// into cells only if it is shown, since later frames are drawn over the earlier ones' canvas
// whether those were shown or not.
class FrameCells {
  public:
    virtual ~FrameCells() = default;

    // How many frames one play has.
    virtual std::uint64_t Frames() const = 0;
    // Composites the next frame, makes it into `cells` when `draw`, and gives how long it is
    // shown; false after the last of a play.
    virtual bool Next(bool draw, CellGrid& cells, std::chrono::milliseconds& duration) = 0;
    // Back to before the first frame, for another play.
    virtual void Restart() = 0;
    // From the next frame drawn on, the cells fit a terminal window of `columns` × `rows`, its
    // last row left for the cursor's home below the picture.
    virtual void Refit(int columns, int rows) = 0;

  protected:
    FrameCells() = default;
    FrameCells(const FrameCells&) = default;
    FrameCells& operator=(const FrameCells&) = default;
};

struct PlayOptions {
    std::uint32_t plays = 1;  // 0: for ever
    TerminalColours colours = TerminalColours::Full;
    // A frame whose time has passed by more than this when its turn comes is not shown.
    std::chrono::milliseconds lateness{250};
};

// Plays `frames` on the terminal fd: the first frame when it is ready, each later one at the
// play's start plus the durations before it (summed across plays), so that a slow frame delays
// none after it. A frame whose turn comes later than options.lateness after its time is
// composited but neither drawn nor written, except the last frame of the last play, which the
// picture ends on. Each frame is one write, under the interrupt's output lock.
// - The cursor is hidden while playing; the end, and the farewell of an interrupted run, reset
//   the colours and show it, below the picture.
// - Ctrl-Z resets and shows it for the stop; after fg the frame is drawn again in full where
//   the cursor is, and the clock goes on from there. In the background nothing is written.
// - A changed window size (SIGWINCH) refits the next frame shown, drawn in full over the old one.
// Raises IoError when fd takes no more (a closed terminal), the frames' own errors unchanged.
void PlayAnimation(int fd, FrameCells& frames, const PlayOptions& options);

}  // namespace tessaro::cli
