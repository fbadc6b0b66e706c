#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "intake/RowSink.h"

namespace tessaro {

// One composited frame of an animation: the whole canvas (the GIF's logical screen) as RGBA rows
// of canvas.width * 4 bytes, straight alpha, with nothing drawn yet left at alpha 0 (a caller lays
// it over white, as a still picture's sink does). The pixels stay valid until the next call to
// FrameReader::Next.
struct AnimationFrame {
    ImageSize canvas;
    const std::uint8_t* rgba = nullptr;
    // How long the frame is shown. A delay of 10 ms or less is taken as 100 ms, as browsers play
    // it: files that say 0 mean "as fast as you like", which no viewer honours.
    std::uint32_t durationMs = 0;
};

// What an animation holds, read from its records alone, no pixel decoded: the frames and their
// durations (as AnimationFrame gives them), how often it plays (as FrameReader::Plays) and its
// canvas. A page writer checks its budget on it before the work starts.
struct FrameTimeline {
    ImageSize canvas;
    std::uint32_t plays = 1;
    std::vector<std::uint32_t> durationsMs;  // one a frame
    // False when the file breaks off or is damaged after these frames: reading the frames gives
    // them and then raises DecodeError, as a damaged frame in the middle does.
    bool whole = true;
};

// A picture that moves, read one frame at a time. Memory holds two canvases (the frame shown and
// the one a "restore previous" disposal goes back to) besides the decoder's own, charged to the
// reader's DecodeBudget before either is allocated; every frame's canvas pixels count against the
// budget's framePixels as the frames arrive, since a GIF does not say how many it has.
class FrameReader {
  public:
    virtual ~FrameReader() = default;

    // Reads the file's header from its start; gives the canvas size. Raises DecodeError for a
    // damaged header, BudgetError or a PictureTooLarge DecodeError for a canvas over the limits,
    // before anything of the canvas is allocated.
    virtual ImageSize Start(std::FILE* file) = 0;

    // How many times the whole animation plays: 0 for ever, else at least 1. Known after Start.
    virtual std::uint32_t Plays() const = 0;

    // The next composited frame, or false after the last. A damaged frame raises DecodeError after
    // the frames before it were delivered.
    virtual bool Next(AnimationFrame& frame) = 0;

    // The timeline of the file from its start, independent of Start and Next: the GIF's records
    // with the image data skipped, the WebP's chunks. Raises DecodeError where not even the first
    // frame can be read, BudgetError(FrameBudgetOver) as soon as the frames' canvas pixels pass
    // the budget's framePixels, and BudgetError(MemoryBudgetOver) where the durations or what
    // the reading holds would pass its memoryBytes.
    virtual FrameTimeline ReadTimeline(std::FILE* file) = 0;
};

}  // namespace tessaro
