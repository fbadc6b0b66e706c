#include "intake/sampling/AreaSampling.h"

#include <cstdint>
#include <memory>
#include <optional>

#include "base/File.h"
#include "base/Paths.h"
#include "intake/sampling/AreaAccumulator.h"
#include "intake/sampling/AreaSink.h"
#include "intake/KindTable.h"
#include "intake/OpenForReading.h"
#include "intake/ScaleChecks.h"

namespace tessaro {
namespace {

// A reader that can is asked to decode only as finely as the sub-samples need; the cells still
// come from the picture's own size.
void DecodeAtReducedScale(PictureReader& reader, AreaSink& sink) {
    reader.SetScaleChooser([&sink](ImageSize picture) {
        sink.FixCells(picture);
        const std::optional<ImageSize> subsamples = sink.Subsamples();
        const int eighths = subsamples ? SmallestReducedScale(picture, *subsamples) : 8;
        sink.DecodedAt(eighths);
        return eighths;
    });
}

}  // namespace

int SmallestReducedScale(ImageSize picture, ImageSize subsamples) {
    for (int n = 1; n < 8; ++n) {
        const std::uint64_t w = std::uint64_t{picture.width} * n / 8;
        const std::uint64_t h = std::uint64_t{picture.height} * n / 8;
        if (w >= subsamples.width && h >= subsamples.height) return n;
    }
    return 8;
}

Raster LoadAreaSampledRaster(std::FILE* seekableFile, std::string_view extension,
                             const RasterShape& shape, SubsampleGrid grid,
                             const DecodeBudget& budget, const IntakeRules& rules,
                             const AreaStreaming& streaming, PixelAreas areas) {
    RefuseNegativeWidth(shape.width);
    SubsampleSize(0, 0, grid);  // a grid outside the bounds is the caller's mistake
    const PictureKindInfo& kind = RequireKind(extension, rules.kinds);
    AreaSink sink(shape, grid, budget);
    sink.OnFinalRows(streaming.onFinalRows);
    sink.ChargeCellsHeld(streaming.cellsHeld);
    const std::unique_ptr<PictureReader> reader = MakeReader(extension, budget, rules.kinds);
    if (areas == PixelAreas::OfReducedDecode) DecodeAtReducedScale(*reader, sink);
    RowPipeline pipeline(sink, budget, streaming.minPixels);
    ReadTagged(kind, *reader, seekableFile, pipeline);
    pipeline.Finish();
    Raster sampled = sink.Take();
    RequireTakesRaster(kind, rules);
    return sampled;
}

Raster LoadAreaSampledFile(const std::string& path, const RasterShape& shape, SubsampleGrid grid,
                           const DecodeBudget& budget, const IntakeRules& rules,
                           const AreaStreaming& streaming, PixelAreas areas) {
    RefuseNegativeWidth(shape.width);
    const std::string extension = ExtensionOf(path);
    RequireKind(extension, rules.kinds);
    FilePtr file = OpenPictureFile(path);
    return LoadAreaSampledRaster(file.get(), extension, shape, grid, budget, rules, streaming,
                                 areas);
}

Raster AreaSample(const Raster& picture, int columns, int lines, SubsampleGrid grid) {
    const ImageSize size = SubsampleSize(columns, lines, grid);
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
