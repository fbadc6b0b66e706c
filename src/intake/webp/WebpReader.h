#pragma once

#include <cstdio>
#include <memory>

#include "intake/PictureReader.h"

namespace tessaro {

// Reads lossy and lossless WebP pictures, with or without alpha; of an animation, the first
// frame as it appears on the canvas (the canvas transparent around it). libwebp decodes from
// memory, so the whole file is held while the picture is decoded, together with the decoded
// picture itself (and for an animation, the canvas twice): both count against the budget before
// they are allocated. Damage raises DecodeError naming what libwebp found.
//
// Frames() reads the same file frame by frame (WebpFrames); a still picture is one frame.
class WebpFrames;
class WebpReader final : public PictureReader {
  public:
    WebpReader();
    ~WebpReader() override;
    void Read(std::FILE* file, RowSink& sink) override;
    FrameReader* Frames() override;

  private:
    std::unique_ptr<WebpFrames> frames_;
};

}  // namespace tessaro
