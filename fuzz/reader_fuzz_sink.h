#pragma once

// Shared by the picture reader fuzzers: runs a reader over the input as a file and accepts only
// its documented ways of refusing the input.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "engine/Error.h"
#include "intake/PictureReader.h"

namespace tessaro::fuzz {

// Reads every byte of every delivered row, so that short buffers show up under ASan, and keeps
// the fuzzer fast by refusing large pictures as a raster short of memory would.
class ProbeSink final : public RowSink {
  public:
    explicit ProbeSink(bool everyOtherRow) : everyOtherRow_(everyOtherRow) {}
    void Begin(ImageSize size) override {
        if (begun_ || std::uint64_t{size.width} * size.height > (std::uint64_t{1} << 20)) {
            if (begun_) __builtin_trap();  // Begin twice breaks the sink contract
            throw ResourceError();
        }
        begun_ = true;
        size_ = size;
    }
    bool WantsRow(std::uint32_t y) const override { return !everyOtherRow_ || y % 2 == 0; }
    void Row(std::uint32_t y, const std::uint8_t* rgba) override {
        if (!begun_ || y >= size_.height || !WantsRow(y)) __builtin_trap();
        for (std::size_t i = 0; i < std::size_t{size_.width} * 4; ++i) sum_ += rgba[i];
    }

  private:
    bool everyOtherRow_;
    bool begun_ = false;
    ImageSize size_;
    unsigned sum_ = 0;
};

inline void ReadAll(PictureReader& reader, const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;  // fmemopen refuses an empty buffer
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        fmemopen(const_cast<std::uint8_t*>(data), size, "rb"), &std::fclose);
    if (!file) return;
    ProbeSink sink((data[size - 1] & 1) != 0);
    try {
        reader.Read(file.get(), sink);
    } catch (const DecodeError&) {
    } catch (const ResourceError&) {
    }
}

}  // namespace tessaro::fuzz
