#pragma once
// Reading a picture as the average colours of areas instead of single sampled pixels: the cell
// grid of a document, each cell split into sub-samples (engine/SubsampleGrid.h).

#include <cstdio>
#include <string>
#include <string_view>

#include "engine/Raster.h"
#include "engine/SubsampleGrid.h"
#include "intake/sampling/AreaSink.h"
#include "intake/DecodeBudget.h"
#include "intake/LoadAndScale.h"
#include "intake/sampling/RowPipeline.h"
#include "intake/sampling/Scaling.h"

namespace tessaro {

// The cells are the ones the shape gives (SizeForShape: the same columns and lines as centre
// sampling, with the same errors); the result is (columns·grid.x) × (lines·grid.y) sub-samples,
// each the box average, over white, of the picture's pixels whose area it covers. Pixels cut by
// a sub-sample's edge count with the part inside it, and the average is taken in linear light
// (AreaAccumulator). Where a sub-sample covers less than one pixel it takes the pixel under its
// centre. The picture is read as a stream and never held whole: the sink keeps one band of sums
// and, where a cell has more than one, the sub-samples, all charged to the budget
// (BudgetError(MemoryBudgetOver) before they are allocated), and the reader is held to the budget
// as for centre sampling. std::invalid_argument for a grid outside 1 …
// kMaxSubsamples.

// What the averages are taken of. Exact: the picture's own pixels, every one decoded. A JPEG
// may instead be decoded through libjpeg's DCT scaling (OfReducedDecode), at the smallest scale
// (1/8 … 8/8) that still leaves every sub-sample at least one whole scaled pixel, and those
// pixels are averaged, each weighing the part of the picture it stands for. That leaves out
// most of the inverse DCT, but a scaled pixel is its block's mean in coded YCbCr, not in light:
// on photographs the averages differ from the exact ones by a few codes, on detail finer than a
// block with strong contrast by far more (a white pixel in each black 8 × 8 block is 34 exact,
// 4 reduced). Other kinds are always read whole.
enum class PixelAreas { Exact, OfReducedDecode };

// With `streaming`, the averaging runs on a thread of its own beside the decoding (RowPipeline)
// for pictures of at least minPixels decoded pixels, and onFinalRows sees the sub-samples as
// their rows become final, on that thread (AreaSink::OnFinalRows), so that whatever the caller
// makes of them can start before the picture ends. The result is the same either way.
//
// cellsHeld tells what that consumer keeps for the document's cells; it is charged to the budget
// together with the sub-samples (AreaSink::ChargeCellsHeld), before either is allocated.
struct AreaStreaming {
    AreaSink::FinalRowsCallback onFinalRows;
    std::uint64_t minPixels = RowPipeline::kWorthAThread;
    AreaSink::CellsHeld cellsHeld = nullptr;
};
Raster LoadAreaSampledFile(const std::string& path, const RasterShape& shape, SubsampleGrid grid,
                           const DecodeBudget& budget = {}, const IntakeRules& rules = {},
                           const AreaStreaming& streaming = {},
                           PixelAreas areas = PixelAreas::Exact);
Raster LoadAreaSampledRaster(std::FILE* seekableFile, std::string_view extension,
                             const RasterShape& shape, SubsampleGrid grid,
                             const DecodeBudget& budget = {}, const IntakeRules& rules = {},
                             const AreaStreaming& streaming = {},
                             PixelAreas areas = PixelAreas::Exact);

// The same averages of a picture already in memory, for `columns` × `lines` cells; ResourceError
// for a negative count or sub-samples no raster can have.
// The smallest scale, in eighths, at which every sub-sample still spans at least one whole
// decoded pixel (8/n of the picture's) on both axes. libjpeg decodes ⌈size·n/8⌉ pixels, the last
// one partly outside the picture; the sub-samples must not be narrower than a whole one.
int SmallestReducedScale(ImageSize picture, ImageSize subsamples);

Raster AreaSample(const Raster& picture, int columns, int lines, SubsampleGrid grid);

}  // namespace tessaro
