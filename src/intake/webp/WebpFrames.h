#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "intake/DecodeBudget.h"
#include "intake/FrameReader.h"
#include "intake/webp/WebpFile.h"

namespace tessaro {

// A WebP read frame by frame through libwebp's compositing decoder (WebPAnimDecoder), which
// blends and disposes as both Chromium and Firefox do and holds two canvases itself (the one
// being built and the one before it). libwebp decodes from memory, so the whole file is held too;
// all of it is charged to the budget before the decoder is made, and since the file says how many
// frames it has, the frames' pixels are refused before the first is decoded. A still WebP is one
// frame. The loop count is the number of plays (0 for ever), unlike a GIF's count of repeats.
class WebpFrames final : public FrameReader {
  public:
    explicit WebpFrames(const DecodeBudget& budget) : budget_(budget) {}

    ImageSize Start(std::FILE* file) override;
    std::uint32_t Plays() const override { return plays_; }
    bool Next(AnimationFrame& frame) override;
    FrameTimeline ReadTimeline(std::FILE* file) override;

  private:
    DecodeBudget budget_;
    std::vector<std::uint8_t> data_;  // read by the decoder as it goes
    AnimDecoderPtr decoder_;
    ImageSize canvas_;
    std::uint32_t plays_ = 1;
    int shownUntilMs_ = 0;  // the end of the frame delivered last, from the start
};

}  // namespace tessaro
