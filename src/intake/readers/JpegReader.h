#pragma once

#include <cstdio>
#include <utility>

#include "intake/PictureReader.h"

namespace tessaro {

// Reads baseline and progressive JPEG pictures: greyscale, YCbCr/RGB and CMYK/YCCK (Adobe's
// inverted form included) all become RGB. Whole iMCU rows (8 to 32 rows) the sink does not want
// are skipped without being transformed, rows after the last wanted one are not decoded, and in
// the rows decoded only the blocks that wanted columns read are transformed.
// Damage raises DecodeError "JPEG-Fehler #%d" with libjpeg's message code; libjpeg's warnings are
// not shown. A picture of 12-bit samples, which the system's libjpeg does not decode, raises
// DecodeError (UnsupportedDepth) instead. A picture over the budget raises BudgetError
// (MemoryBudgetOver) before decoding starts when libjpeg would hold more than the budget (a
// progressive picture keeps all its coefficients), ScanBudgetOver while reading the scans once
// their blocks pass the budget.
class JpegReader final : public PictureReader {
  public:
    void Read(std::FILE* file, RowSink& sink) override;

    // Through libjpeg's DCT scaling: scales outside 1 … 8 are clamped, and the sink's Begin
    // gets ⌈size·n/8⌉, as libjpeg rounds. A smaller scale leaves out most of the inverse DCT
    // (at 1/8 only each block's DC term is transformed); each scaled pixel is then the mean of
    // the coded samples it stands for, gamma-encoded YCbCr, not of their light. The budgets
    // hold as at full scale.
    bool SetScaleChooser(ScaleChooser choose) override {
        chooseScale_ = std::move(choose);
        return true;
    }

  private:
    ScaleChooser chooseScale_;
};

}  // namespace tessaro
