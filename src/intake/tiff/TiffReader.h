#pragma once

#include <cstdio>

#include "intake/PictureReader.h"

namespace tessaro {

// Reads the first image of a TIFF file through libtiff's RGBA interface, turned upright as its
// orientation tag asks, a band of strips or tiles at a time so that only the wanted rows are
// decoded. Damage raises DecodeError with libtiff's own text; libtiff prints nothing.
class TiffReader final : public PictureReader {
  public:
    void Read(std::FILE* file, RowSink& sink) override;
};

}  // namespace tessaro
