#pragma once

#include <cstdio>

#include "intake/PictureReader.h"

namespace tessaro {

// Reads PNG pictures of every colour type and bit depth. Palettes and tRNS chunks become an
// alpha channel, 16-bit samples are rounded to 8 bits, interlaced pictures are decoded whole
// before the first row is delivered. Chunks other than IHDR, PLTE, tRNS, IDAT and IEND (text,
// colour profiles, ...) change nothing in the rows and are skipped unread, whatever length they
// declare. Damage (including a bad CRC in any chunk, and a chunk cut short by the end of the
// file) raises DecodeError with libpng's own description of the defect.
class PngReader final : public PictureReader {
  public:
    void Read(std::FILE* file, RowSink& sink) override;
};

}  // namespace tessaro
