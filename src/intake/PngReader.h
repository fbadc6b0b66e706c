#pragma once

#include <cstdio>

#include "intake/PictureReader.h"

namespace tessaro {

// Reads PNG pictures of every colour type and bit depth. Palettes and tRNS chunks become an
// alpha channel, 16-bit samples are rounded to 8 bits, interlaced pictures are decoded whole
// before the first row is delivered. Damage (including a bad CRC in any chunk) raises
// DecodeError with libpng's own description of the defect.
class PngReader final : public PictureReader {
  public:
    void Read(std::FILE* file, RowSink& sink) override;
};

}  // namespace tessaro
