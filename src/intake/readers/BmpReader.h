#pragma once

#include <cstdio>

#include "intake/PictureReader.h"

namespace tessaro {

// Reads Windows bitmap files: core, INFO, V4 and V5 headers; 1, 4 and 8 bits through a palette,
// 16, 24 and 32 bits direct (with BI_BITFIELDS / BI_ALPHABITFIELDS masks); BI_RLE4 and BI_RLE8;
// rows stored bottom-up or top-down. A 32-bit picture honours its alpha channel unless that
// channel is zero everywhere. Pixels an RLE picture never paints take the first palette colour.
// A width or height of 0 gives an empty picture of that size (the other side at most 65535).
// Anything damaged or unsupported raises DecodeError("Bitmap ist ungültig").
class BmpReader final : public PictureReader {
  public:
    void Read(std::FILE* file, RowSink& sink) override;
};

}  // namespace tessaro
