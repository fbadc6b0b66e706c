#pragma once

#include <cstdio>

#include "intake/PictureReader.h"

namespace tessaro {

// Reads baseline and progressive JPEG pictures: greyscale, YCbCr/RGB and CMYK/YCCK (Adobe's
// inverted form included) all become RGB. Rows the sink does not want are skipped without being
// decoded. Damage raises DecodeError "JPEG-Fehler #%d" with libjpeg's message code; libjpeg's
// warnings are not shown.
class JpegReader final : public PictureReader {
  public:
    void Read(std::FILE* file, RowSink& sink) override;
};

}  // namespace tessaro
