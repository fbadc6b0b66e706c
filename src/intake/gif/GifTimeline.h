#pragma once

#include <cstdio>

#include "intake/DecodeBudget.h"
#include "intake/FrameReader.h"

namespace tessaro {

// A GIF's timeline from its records alone: every image's data is skipped block by block
// (DGifGetCode, DGifGetCodeNext), never decompressed. It reads the records as GifFrames plays
// them: the graphic control before an image gives its delay, only the first loop block before
// the first image counts, and a file that ends where a record should begin ends the animation.
// A damaged header, a screen over the picture limit or a first image that cannot be read raise
// DecodeError as GifFrames does; where GifFrames would raise at a later frame (a record or an
// image's data cut short or damaged, an image without a colour map) the timeline stops before
// that frame and is not whole. Damage inside the compressed data is found only by decoding it.
FrameTimeline ReadGifTimeline(std::FILE* file, const DecodeBudget& budget);

}  // namespace tessaro
