#pragma once

#include <cstdio>

#include "intake/PictureReader.h"

namespace tessaro {

// Reads Windows icon files. Of the images an icon holds, the one with the most pixels is read,
// and among those the deepest; the first wins a tie. Bitmap images are masked by their AND mask
// (a set bit is a transparent pixel) unless they are 32-bit with a non-zero alpha channel, which
// then gives the transparency instead; PNG images are decoded as PNG. A damaged icon raises
// DecodeError("Bitmap ist ungültig"), whatever part of it is damaged.
class IcoReader final : public PictureReader {
  public:
    void Read(std::FILE* file, RowSink& sink) override;
};

}  // namespace tessaro
