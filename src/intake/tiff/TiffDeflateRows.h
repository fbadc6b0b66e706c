#pragma once

#include <tiffio.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "intake/tiff/StreamInflater.h"

namespace tessaro {

// Rows of deflated strips, inflated here rather than by libtiff's scanline interface, which
// would allocate the whole decoded strip. The inflater (ISA-L where the build has it: a strip of
// zeros, the cheapest bomb, inflates five times faster than with zlib) checks each strip's
// Adler-32 sum; every strip that is started is inflated to its end, so that a damaged strip is
// refused even where its damaged rows are not wanted. Only layouts whose rows need no further work
// from libtiff qualify: no predictor, normal fill order, and samples of at most 16 bits (swapped
// here to the machine's order).
class TiffDeflateRows {
  public:
    // Whether the picture's layout qualifies; libtiff's scanlines serve the others. `largestRaw`
    // is the largest compressed strip, which must fit one zlib call.
    static bool Qualifies(TIFF* tif, std::uint64_t largestRaw);

    // `rowsPerStrip` as the reader takes it: at least 1, at most the picture's height.
    TiffDeflateRows(TIFF* tif, std::uint64_t fileSize, std::uint32_t rowsPerStrip);
    TiffDeflateRows(const TiffDeflateRows&) = delete;
    TiffDeflateRows& operator=(const TiffDeflateRows&) = delete;
    ~TiffDeflateRows();

    // Stored row `row` into `line` (one scanline). Rows are asked for in increasing order; rows
    // skipped within a strip are inflated and dropped, strips skipped whole are never read.
    // Returns false when the data is damaged or cut short. The strip left for another is
    // finished first (see Finish).
    bool Read(std::uint32_t row, std::uint8_t* line);

    // Inflates the rest of the strip in hand, using `line` as scratch, and checks that its
    // stream ends there with the right sum. False when it does not: the strip is damaged, so the
    // rows already read from it may be wrong. Call after the last wanted row.
    bool Finish(std::uint8_t* line);

  private:
    bool StartStrip(std::uint32_t strip);
    bool InflateRow(std::uint8_t* line);

    TIFF* tif_;
    std::uint64_t fileSize_;
    std::uint32_t rowsPerStrip_;
    std::uint32_t height_ = 0;
    std::uint64_t scanline_;
    bool swap16_;
    std::vector<std::uint8_t> raw_;
    std::unique_ptr<StreamInflater> inflater_ = MakeStreamInflater();
    std::uint32_t strip_ = UINT32_MAX;
    std::uint32_t nextRow_ = 0;  // the stored row the stream's next bytes belong to
};

}  // namespace tessaro
