/*
 * Runs the still-picture doors: one reads the whole picture and then scales it, the other two let
 * a reader push rows into a sink that samples or averages them as they arrive. The kind's ability
 * to take a raster is tested last, so an error in reading or scaling is reported ahead of that
 * refusal.
 */
#include "intake/LoadAndScale.h"

#include <memory>
#include <utility>

#include "base/Error.h"
#include "intake/DoorChecks.h"
#include "intake/OpenForReading.h"
#include "intake/ReadWholePicture.h"
#include "intake/ReaderFactory.h"
#include "intake/sampling/AreaSampling.h"
#include "intake/sampling/AreaSink.h"
#include "intake/sampling/RowPipeline.h"
#include "intake/sampling/SamplingSink.h"
#include "intake/sampling/Scaling.h"

namespace tessaro {
namespace {

// The threshold is written down twice, in AreaStreaming and in RowPipeline; the build stops if the
// two drift apart.
static_assert(AreaStreaming::kWorthAThread == RowPipeline::kWorthAThread);

}  // namespace

void LoadAndScalePicture(PictureState& state, const PictureSource& source, int width) {
    RefuseNegativeWidth(width);
    // From here on the new picture is displayed even if scaling it fails.
    state.displayed = ReadPicture(source);
    DisplayedPicture& shown = *state.displayed;

    // Scaling goes into a separate raster, so an exception up to and including the kind check
    // leaves the displayed pixels unscaled.
    Raster scaled;
    scaled.SetWidth(width);
    scaled.SetHeight(ScaledHeight(shown.pixels.Width(), shown.pixels.Height(), width));
    ScaleNearest(shown.pixels, scaled);
    // Default rules leave scaleIcons off, so an icon is refused here.
    RequireTakesRaster(*shown.kind, IntakeRules{});
    shown.pixels = std::move(scaled);
    state.loaded = true;
}

Raster LoadCentreSampled(const PictureSource& source, const RasterShape& shape,
                         const DecodeBudget& budget, const IntakeRules& rules) {
    RefuseNegativeWidth(shape.width);
    const OpenedPicture picture = OpenPicture(source, rules.kinds);
    SamplingSink sink(shape, budget.cells);
    ReadTagged(picture.kind, *MakeReader(picture.kind, budget), picture.file, sink);
    Raster scaled = sink.Take();
    RequireTakesRaster(picture.kind, rules);
    return scaled;
}

Raster LoadAreaSampled(const PictureSource& source, const RasterShape& shape, SubsampleGrid grid,
                       const DecodeBudget& budget, const IntakeRules& rules,
                       const AreaStreaming& streaming, PixelAreas areas) {
    RefuseNegativeWidth(shape.width);
    SubsampleSize(0, 0, grid);  // a grid outside the bounds is the caller's mistake
    const OpenedPicture picture = OpenPicture(source, rules.kinds);
    AreaSink sink(shape, grid, budget);
    // Both hooks are set before reading starts, since the consumer's memory is charged before the
    // sub-samples are allocated.
    sink.OnFinalRows(streaming.onFinalRows);
    sink.ChargeCellsHeld(streaming.cellsHeld);
    const std::unique_ptr<PictureReader> reader = MakeReader(picture.kind, budget);
    if (areas == PixelAreas::OfReducedDecode) DecodeAtReducedScale(*reader, sink);
    RowPipeline pipeline(sink, budget, streaming.minPixels);
    ReadTagged(picture.kind, *reader, picture.file, pipeline);
    // The averaging may run on its own thread, so the pipeline is finished before the raster is
    // taken from the sink.
    pipeline.Finish();
    Raster sampled = sink.Take();
    RequireTakesRaster(picture.kind, rules);
    return sampled;
}

}  // namespace tessaro
