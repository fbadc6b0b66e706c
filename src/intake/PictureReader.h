#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>

#include "engine/PictureSize.h"
#include "intake/DecodeBudget.h"
#include "intake/RowSink.h"

namespace tessaro {

// Pictures declaring more pixels than the picture limit are refused as damaged before anything
// is allocated (PictureSizeAllowed).

// Decodes one kind of picture from an open, seekable file positioned at its start. Damaged or
// hostile content raises the reader's DecodeError with the program's text for that kind; an
// impossible allocation raises ResourceError. A reader never crashes, hangs or prints to the
// terminal.
class PictureReader {
  public:
    virtual ~PictureReader() = default;
    virtual void Read(std::FILE* file, RowSink& sink) = 0;

    void SetBudget(const DecodeBudget& budget) { budget_ = budget; }

    // Decoding at a reduced scale, for a sink that averages areas and needs fewer pixels than
    // the picture has: given the picture's size from its header, the chooser gives the scale in
    // eighths (1 … 8), and the sink's Begin then gets the scaled size. False, and the chooser
    // is never called, from a reader that decodes only at full size.
    using ScaleChooser = std::function<int(ImageSize)>;
    virtual bool SetScaleChooser(ScaleChooser) { return false; }

  protected:
    DecodeBudget budget_;
};

}  // namespace tessaro
