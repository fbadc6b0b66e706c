/*
 * Picks how coarsely a picture may be decoded for area averaging, and averages a raster already in
 * memory the same way. When the reader asks for a scale, the cells are fixed first, the scale
 * follows from their sub-samples, and the sink is told it before rows arrive.
 */
#include "intake/sampling/AreaSampling.h"

#include <cstdint>
#include <optional>

#include "intake/BudgetError.h"
#include "intake/sampling/AreaAccumulator.h"

namespace tessaro {

void DecodeAtReducedScale(PictureReader& reader, AreaSink& sink) {
    reader.SetScaleChooser([&sink](ImageSize picture) {
        // Subsamples() is empty until this has run, and stays empty when sizing fails or exceeds
        // the memory budget; the scale is then 8, full size.
        sink.FixCells(picture);
        const std::optional<ImageSize> subsamples = sink.Subsamples();
        const int eighths = subsamples ? SmallestReducedScale(picture, *subsamples) : 8;
        sink.DecodedAt(eighths);
        return eighths;
    });
}

int SmallestReducedScale(ImageSize picture, ImageSize subsamples) {
    for (int n = 1; n < 8; ++n) {
        // Rounding down counts whole decoded pixels only: a width of 1001 gives 125 at n = 1, so
        // 126 sub-samples need n = 2.
        const std::uint64_t w = std::uint64_t{picture.width} * n / 8;
        const std::uint64_t h = std::uint64_t{picture.height} * n / 8;
        if (w >= subsamples.width && h >= subsamples.height) return n;
    }
    return 8;
}

Raster AreaSample(const Raster& picture, int columns, int lines, SubsampleGrid grid) {
    const ImageSize size = SubsampleSize(columns, lines, grid);
    // AreaAccumulator needs every size above 0.
    if (picture.Empty() || size.width == 0 || size.height == 0) {
        return Raster(static_cast<int>(size.width), static_cast<int>(size.height));
    }
    // The picture is the caller's; the sums are held to what a reader may hold by default.
    RequireMemory(DecodeBudget{}, AreaAccumulator::HeldBytes(size.width));
    AreaAccumulator sums(
        {static_cast<std::uint32_t>(picture.Width()), static_cast<std::uint32_t>(picture.Height())},
        static_cast<int>(size.width), static_cast<int>(size.height));
    for (int y = 0; y < picture.Height(); ++y) {
        sums.AddRow(static_cast<std::uint32_t>(y), picture.Row(y));
    }
    return sums.Take();
}

}  // namespace tessaro
