#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace tessaro {

// One frame of a moving picture, made into what the preview paints in its style: a ramp style's
// lines, or a symbol style's cells.
struct PreviewFrame {
    std::vector<ShownLine> lines;
    CellGrid cells;
    bool styled = false;
    // How long it is shown, as the reader gives it (a delay of 10 ms or less already 100 ms).
    std::uint32_t durationMs = 0;
};

// The frames of a moving picture, made one at a time, never two calls at once, and on a thread
// of the player's choosing.
class PreviewFrames {
  public:
    virtual ~PreviewFrames() = default;
    // How many times the whole plays, as the file says: 0 for ever, else at least 1.
    virtual std::uint32_t Plays() const = 0;
    // Back to the first frame; called before every play, the first included.
    virtual void Rewind() = 0;
    // The next frame of this play, or false after its last. Raises what reading the file raises.
    virtual bool Next(PreviewFrame& frame) = 0;
};

// The time the player keeps to, in milliseconds of a clock that never goes back, and its wake-up.
class PlayerClock {
  public:
    virtual ~PlayerClock() = default;
    virtual std::int64_t NowMs() const = 0;
    // Calls wake once, at dueMs or as soon after as the event loop can; replaces a wake-up
    // asked for before.
    virtual void WakeAt(std::int64_t dueMs, std::function<void()> wake) = 0;
    virtual void Cancel() = 0;
};

// Where frames are made: away from the event loop, so that a slow frame never holds the window.
class FrameMaker {
  public:
    virtual ~FrameMaker() = default;
    // Runs make, then done in the event loop's thread; one at a time.
    virtual void Start(std::function<void()> make, std::function<void()> done) = 0;
    // Waits for a make under way (at most one frame) and drops its done.
    virtual void Abandon() = 0;
};

// The steady clock and a single-shot precise timer; and a thread per frame.
std::unique_ptr<PlayerClock> MakeSystemPlayerClock();
std::unique_ptr<FrameMaker> MakeThreadFrameMaker();

// Plays frames as a browser plays the file: each at its due time counted from when the first was
// shown (the sum of the durations before it, over every play), so lateness never piles up; a
// frame ready more than kMostLateMs after its due time is passed over, unless it is the last of
// the last play, which stays shown. The file's loop count is honoured. Memory holds the frame
// being made and at most one waiting; the one shown is the caller's.
class AnimationPlayer {
  public:
    static constexpr std::int64_t kMostLateMs = 250;

    using Show = std::function<void(const PreviewFrame&)>;
    using Failed = std::function<void(const std::string& what)>;

    AnimationPlayer(std::unique_ptr<PreviewFrames> frames, PlayerClock& clock, FrameMaker& maker,
                    Show show, Failed failed);
    ~AnimationPlayer();

    AnimationPlayer(const AnimationPlayer&) = delete;
    AnimationPlayer& operator=(const AnimationPlayer&) = delete;

    // From the first frame of the first play; the first frame is shown as soon as it is made.
    void Play();
    // Stops at once; the frame shown stays. A frame being made is waited for and dropped.
    void Stop();
    bool Playing() const { return playing_; }
    // Plays begun since Play, the one under way included.
    std::uint32_t PlaysBegun() const { return play_; }

  private:
    struct Made {
        bool ended = false;
        PreviewFrame frame;
        std::exception_ptr error;
    };

    void Fetch(bool rewind);
    void Delivered();
    void Due();
    void EndOfPlay();

    std::unique_ptr<PreviewFrames> frames_;
    PlayerClock& clock_;
    FrameMaker& maker_;
    Show show_;
    Failed failed_;

    bool playing_ = false;
    std::uint32_t plays_ = 1;  // the file's, 0 for ever
    std::uint32_t play_ = 0;
    std::uint64_t framesInPlay_ = 0;
    bool started_ = false;
    std::int64_t due_ = 0;                 // when the next frame to show is due
    Made made_;                            // written by the maker, read once it is done
    std::optional<PreviewFrame> ready_;    // made, waiting for its due time
    std::optional<PreviewFrame> skipped_;  // passed over: shown only if it proves the last
};

}  // namespace tessaro
