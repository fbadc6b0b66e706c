#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/Error.h"
#include "engine/PictureSize.h"
#include "intake/RowSink.h"

namespace tessaro::test {

// Straight RGBA rows as a reader delivered them, before anything is laid over white.
struct Rgba {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;  // r, g, b, a per pixel, rows top first

    const std::uint8_t* At(std::uint32_t x, std::uint32_t y) const {
        return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
};

// Called when a reader breaks the sink contract, with what it did. Fuzzers keep the default,
// which stops the process at once so that the input is kept; a test binary reports it as a
// failure of the running test instead.
using BreachHandler = void (*)(const char* what);
inline BreachHandler& CurrentBreachHandler() {
    static BreachHandler handler = [](const char*) { __builtin_trap(); };
    return handler;
}

// The one sink of the reader tests and fuzzers. It keeps a copy of every delivered row (so a short
// row buffer shows up under the sanitizers) and checks the contract as it goes: one Begin, and
// rows only after it, inside the picture, wanted, in increasing order. A size beyond the picture
// cap is a breach too (readers must refuse it from the header) and raises DecodeError, so nothing
// is allocated for it; a size beyond maxPixels is refused as a raster short of memory would, so a
// fuzzer spends no time on a hostile size.
class ProbeSink : public RowSink {
  public:
    explicit ProbeSink(std::uint64_t maxPixels = kMaxPicturePixels, bool everyOtherRow = false)
        : maxPixels_(maxPixels), everyOtherRow_(everyOtherRow) {}

    // Which rows to ask for; when empty, every row (every other with everyOtherRow).
    std::function<bool(std::uint32_t)> wants;
    // Which columns to ask for; when empty, every column. The others' pixels are unspecified.
    std::function<bool(std::uint32_t)> wantsColumn;

    void Begin(ImageSize s) override {
        if (++beginCalls > 1) Breach("Begin called twice");
        if (!PictureSizeAllowed(s.width, s.height)) {
            Breach("a size beyond the picture cap reached the sink");
            throw DecodeError("picture beyond the cap reached the sink");
        }
        if (std::uint64_t{s.width} * s.height > maxPixels_) throw ResourceError();
        size = s;
        image = {s.width, s.height, std::vector<std::uint8_t>(std::size_t{s.width} * s.height * 4)};
        delivered.assign(s.height, false);
    }

    bool WantsRow(std::uint32_t y) const override {
        if (wants) return wants(y);
        return !everyOtherRow_ || y % 2 == 0;
    }

    bool WantsColumn(std::uint32_t x) const override {
        if (beginCalls != 1) Breach("columns asked for before Begin");
        return !wantsColumn || wantsColumn(x);
    }

    void Row(std::uint32_t y, const std::uint8_t* rgba) override {
        if (beginCalls != 1) Breach("a row before Begin");
        if (y >= size.height) {
            Breach("a row outside the picture");
            return;
        }
        if (!WantsRow(y)) Breach("a row that was not asked for");
        if (!rowsSeen.empty() && y <= rowsSeen.back()) Breach("rows out of order");
        rowsSeen.push_back(y);
        delivered[y] = true;
        std::copy(rgba, rgba + std::size_t{size.width} * 4,
                  image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * size.width * 4);
    }

    // The RGBA bytes of row y, empty when it was not delivered.
    std::vector<std::uint8_t> RowBytes(std::uint32_t y) const {
        if (y >= delivered.size() || !delivered[y]) return {};
        const auto start = image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * size.width * 4;
        return {start, start + static_cast<std::ptrdiff_t>(size.width) * 4};
    }

    int beginCalls = 0;
    ImageSize size;
    Rgba image;  // every pixel; rows never delivered are zero
    std::vector<bool> delivered;
    std::vector<std::uint32_t> rowsSeen;

  private:
    static void Breach(const char* what) { CurrentBreachHandler()(what); }

    std::uint64_t maxPixels_;
    bool everyOtherRow_;
};

}  // namespace tessaro::test
