#pragma once

#include <cstdio>

#include "intake/DecodeBudget.h"
#include "intake/FrameReader.h"

namespace tessaro {

// A WebP's timeline from its chunks (WebPDemux), no frame decoded: the canvas, the loop count
// as plays (0 for ever; a still picture plays once) and each frame's duration as WebpFrames gives
// it. The file is refused as WebpFrames::Start refuses it (the same checks of the header and the
// budget, and the demuxer refuses what the compositing decoder refuses, such as a frame larger
// than the canvas), and the frames' canvas pixels are held to the budget's framePixels.
FrameTimeline ReadWebpTimeline(std::FILE* file, const DecodeBudget& budget);

}  // namespace tessaro
