#pragma once

#include <cstdio>
#include <memory>

#include "intake/PictureReader.h"

namespace tessaro {

// Reads the first frame of a GIF, as a still picture of the logical screen's size: the frame at
// its place on the screen, the screen around it and the frame's transparent colour left
// transparent (alpha 0, so the sink lays white there). Interlaced frames come in the screen's row
// order. A frame reaching outside the screen, a file without a frame or damaged image data raise
// DecodeError with giflib's description of the defect.
//
// Frames() reads the same file as an animation (GifFrames); its first frame has the pixels Read
// gives, but a frame reaching outside the screen is clipped there, as browsers draw it.
class GifFrames;
class GifReader final : public PictureReader {
  public:
    GifReader();
    ~GifReader() override;
    void Read(std::FILE* file, RowSink& sink) override;
    FrameReader* Frames() override;

  private:
    std::unique_ptr<GifFrames> frames_;
};

}  // namespace tessaro
