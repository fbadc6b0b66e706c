#pragma once

#include <cstddef>
#include <cstdint>

#include "base/Error.h"
#include "intake/RowSink.h"

namespace tessaro::test {

// Reads every byte of every delivered row, so that a short row buffer shows up under the
// sanitizers, and refuses pictures above maxPixels as a raster short of memory would, so a
// hostile size costs no time. A reader that breaks the sink contract (Begin twice, a row out of
// range or not asked for) stops the process at once, as a fuzzer needs to see it.
class ProbeSink final : public RowSink {
  public:
    explicit ProbeSink(std::uint64_t maxPixels, bool everyOtherRow = false)
        : maxPixels_(maxPixels), everyOtherRow_(everyOtherRow) {}

    void Begin(ImageSize size) override {
        if (begun_) __builtin_trap();
        if (std::uint64_t{size.width} * size.height > maxPixels_) throw ResourceError();
        begun_ = true;
        size_ = size;
    }
    bool WantsRow(std::uint32_t y) const override { return !everyOtherRow_ || y % 2 == 0; }
    void Row(std::uint32_t y, const std::uint8_t* rgba) override {
        if (!begun_ || y >= size_.height || !WantsRow(y)) __builtin_trap();
        for (std::size_t i = 0; i < std::size_t{size_.width} * 4; ++i) sum_ += rgba[i];
    }

  private:
    std::uint64_t maxPixels_;
    bool everyOtherRow_;
    bool begun_ = false;
    ImageSize size_;
    unsigned sum_ = 0;
};

}  // namespace tessaro::test
