#pragma once

#include <cstdint>
#include <cstdio>

#include "intake/DecodeBudget.h"
#include "intake/RowSink.h"

namespace tessaro {

// Pictures declaring more pixels than this are refused as damaged before anything is allocated
// (a 40-byte header can claim 4 billion × 4 billion pixels). 2^28 pixels is a 16384 × 16384
// picture; real photographs from today's cameras stay well below it.
constexpr std::uint64_t kMaxPicturePixels = std::uint64_t{1} << 28;

// Decodes one kind of picture from an open, seekable file positioned at its start. Damaged or
// hostile content raises the reader's DecodeError with the program's text for that kind; an
// impossible allocation raises ResourceError. A reader never crashes, hangs or prints to the
// terminal.
class PictureReader {
  public:
    virtual ~PictureReader() = default;
    virtual void Read(std::FILE* file, RowSink& sink) = 0;

    void SetBudget(const DecodeBudget& budget) { budget_ = budget; }
    const DecodeBudget& Budget() const { return budget_; }

  protected:
    DecodeBudget budget_;
};

}  // namespace tessaro
