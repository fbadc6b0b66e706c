#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "intake/DecodeBudget.h"
#include "intake/FrameReader.h"
#include "intake/gif/GifFile.h"

namespace tessaro {

// A GIF read frame by frame, composited as both Chromium and Firefox play it:
// - the canvas (the logical screen) starts transparent; the background colour is never drawn;
// - a frame's transparent colour leaves the canvas as it was; a frame is clipped to the screen, and
//   one wholly outside still counts, drawing nothing;
// - after a frame is shown, its disposal clears its rectangle to transparent (2) or puts back what
//   was there before it (3: transparent before the first frame); 0 and 1 keep it;
// - only a NETSCAPE2.0 loop block before the first frame counts, the first one if there are more
//   (as Firefox; Chromium takes the last): N plays N + 1 times, 0 for ever; none plays once.
// The file is streamed record by record; giflib's record of every frame read so far is dropped
// after each frame, else it grows with the frame count (a local colour map copied per frame).
class GifFrames final : public FrameReader {
  public:
    explicit GifFrames(const DecodeBudget& budget) : budget_(budget) {}

    ImageSize Start(std::FILE* file) override;
    std::uint32_t Plays() const override { return plays_; }
    bool Next(AnimationFrame& frame) override;
    FrameTimeline ReadTimeline(std::FILE* file) override;

  private:
    // What the graphic control block before a frame says about it.
    struct Control {
        int disposal = 0;
        int transparent = -1;
        std::uint32_t delayCs = 0;
    };
    // The part of the screen a frame covers, clipped to it.
    struct Rect {
        std::uint32_t left = 0, top = 0, right = 0, bottom = 0;
    };

    bool SeekImage();
    void ReadExtension();
    void DrawImage();
    void Dispose();
    void CopyRect(const std::vector<std::uint8_t>& from, std::vector<std::uint8_t>& to) const;

    DecodeBudget budget_;
    GifPtr gif_;
    ImageSize screen_;
    std::uint32_t plays_ = 1;
    bool imageSeen_ = false;
    bool loopSeen_ = false;
    bool imagePending_ = false;  // the next image's descriptor is read already
    bool ended_ = false;
    Control control_;
    int shownDisposal_ = 0;
    Rect shownRect_;
    std::uint64_t framePixels_ = 0;
    std::vector<std::uint8_t> canvas_;
    std::vector<std::uint8_t> previous_;
    std::vector<std::uint8_t> indices_;
};

}  // namespace tessaro
