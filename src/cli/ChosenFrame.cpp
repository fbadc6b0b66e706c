/*
 * Reads one frame of a picture as a still, with the run's shape and the caller's sampling choices
 * gathered into one FrameSampling.
 */
#include "cli/ChosenFrame.h"

namespace tessaro::cli {

Raster LoadChosenFrame(
    const PictureSource& source, const RunDescription& run, std::optional<SubsampleGrid> areas,
    PixelAreas stillAreas,
    const std::function<std::uint64_t(std::uint64_t, std::uint64_t)>& cellsHeld) {
    const FrameSampling sampling{run.shape, areas, cellsHeld, stillAreas};
    // A run that names no frame gets frame 1.
    return LoadFrameSampled(source, run.frame.value_or(1), sampling, run.budget, kConverterRules);
}

}  // namespace tessaro::cli
