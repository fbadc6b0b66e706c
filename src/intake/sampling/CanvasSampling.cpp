#include "intake/sampling/CanvasSampling.h"

#include <cstdint>

#include "intake/sampling/AreaSink.h"
#include "intake/sampling/SamplingSink.h"

namespace tessaro {
namespace {

// Hands the canvas to the sink row by row, as a reader of its size would.
template <typename Sink>
Raster Deliver(const AnimationFrame& frame, Sink& sink) {
    sink.Begin(frame.canvas);
    const std::uint64_t stride = std::uint64_t{frame.canvas.width} * 4;
    for (std::uint32_t y = 0; y < frame.canvas.height; ++y) {
        if (sink.WantsRow(y)) sink.Row(y, frame.rgba + y * stride);
    }
    return sink.Take();
}

}  // namespace

Raster SampleCanvas(const AnimationFrame& frame, const FrameSampling& sampling,
                    const DecodeBudget& budget) {
    if (!sampling.areas) {
        SamplingSink sink(sampling.shape, budget.cells);
        return Deliver(frame, sink);
    }
    AreaSink sink(sampling.shape, *sampling.areas, budget);
    sink.ChargeCellsHeld(sampling.cellsHeld);
    return Deliver(frame, sink);
}

}  // namespace tessaro
