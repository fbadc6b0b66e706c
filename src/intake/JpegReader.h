#pragma once

#include <cstdio>
#include <functional>
#include <utility>

#include "intake/PictureReader.h"

namespace tessaro {

// Reads baseline and progressive JPEG pictures: greyscale, YCbCr/RGB and CMYK/YCCK (Adobe's
// inverted form included) all become RGB. Whole iMCU rows (8 to 32 rows) the sink does not want
// are skipped without being transformed, rows after the last wanted one are not decoded, and in
// the rows decoded only the blocks that wanted columns read are transformed.
// Damage raises DecodeError "JPEG-Fehler #%d" with libjpeg's message code; libjpeg's warnings are
// not shown. A picture over the budget raises BudgetError (MemoryBudgetOver) before decoding starts
// when libjpeg would hold more than the budget (a progressive picture keeps all its coefficients),
// ScanBudgetOver while reading the scans once their blocks pass the budget.
class JpegReader final : public PictureReader {
  public:
    void Read(std::FILE* file, RowSink& sink) override;

    // Decoding at a reduced scale through libjpeg's DCT scaling, for a sink that averages areas
    // and needs fewer pixels than the picture has: given the picture's size from its header, the
    // chooser gives the scale in eighths (1 … 8; others are clamped), and the sink's Begin then
    // gets the scaled size, ⌈size·n/8⌉. A smaller scale leaves out most of the inverse DCT (at
    // 1/8 only each block's DC term is transformed). The budgets hold as at full scale.
    using ScaleChooser = std::function<int(ImageSize)>;
    void SetScaleChooser(ScaleChooser choose) { chooseScale_ = std::move(choose); }

  private:
    ScaleChooser chooseScale_;
};

}  // namespace tessaro
