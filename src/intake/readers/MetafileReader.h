#pragma once

#include <cstdio>

#include "intake/PictureReader.h"

namespace tessaro {

// Reads the size of a Windows metafile: a placeable WMF (enhanced == false) or an EMF
// (enhanced == true). The drawing records are not played back, so the picture is opaque white
// at the metafile's size at 96 dpi:
// - WMF: the placeable header's bounding box in its own units per inch. A WMF without the
//   placeable header has no size of its own and is refused.
// - EMF: the header's frame rectangle (0.01 mm units) converted to pixels.
// Sizes are rounded to the nearest pixel. A damaged header, a file shorter than its header
// claims, or a size that is zero, negative or beyond kMaxPicturePixels raises
// DecodeError("Metadatei ist ungültig").
class MetafileReader final : public PictureReader {
  public:
    explicit MetafileReader(bool enhanced) : enhanced_(enhanced) {}
    void Read(std::FILE* file, RowSink& sink) override;

  private:
    bool enhanced_;
};

}  // namespace tessaro
