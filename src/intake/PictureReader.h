#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>

#include "engine/PictureSize.h"
#include "intake/DecodeBudget.h"
#include "intake/FrameReader.h"
#include "intake/RowSink.h"

namespace tessaro {

// Pictures declaring more pixels than the picture limit are refused as damaged before anything
// is allocated (PictureSizeAllowed).

// Decodes one kind of picture from an open, seekable file positioned at its start. Damaged or
// hostile content raises the reader's DecodeError with the program's text for that kind; an
// impossible allocation raises ResourceError. A reader never crashes, hangs or prints to the
// terminal.
//
// What a reader can do beyond decoding at full size it declares here, one documented function
// each, so that a caller asks the interface and never looks for a reader's type.
class PictureReader {
  public:
    virtual ~PictureReader() = default;

    // Every reader: decodes the whole picture into sink, top row first (RowSink).
    virtual void Read(std::FILE* file, RowSink& sink) = 0;

    // Every reader: what the decoding may cost (DecodeBudget); a picture over it raises
    // BudgetError before the work starts, or as soon as running work passes a limit.
    void SetBudget(const DecodeBudget& budget) { budget_ = budget; }

    // Readers that can (JPEG, through its DCT scaling): decoding at a reduced scale, for a sink
    // that averages areas and needs fewer pixels than the picture has. Given the picture's size
    // from its header, the chooser gives the scale in eighths (1 … 8), and the sink's Begin then
    // gets the scaled size. False, and the chooser is never called, from a reader that decodes
    // only at full size.
    using ScaleChooser = std::function<int(ImageSize)>;
    virtual bool SetScaleChooser(ScaleChooser) { return false; }

    // Readers of kinds that can move (GIF): the picture frame by frame, composited as browsers
    // play it, held to this reader's budget as it stands when Frames is called. The reader owns
    // it; nullptr from a reader of stills only. Read still gives the first frame alone.
    virtual FrameReader* Frames() { return nullptr; }

  protected:
    DecodeBudget budget_;
};

}  // namespace tessaro
