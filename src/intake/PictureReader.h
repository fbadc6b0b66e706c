#pragma once

#include <cstdint>
#include <cstdio>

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

  protected:
    DecodeBudget budget_;
};

}  // namespace tessaro
