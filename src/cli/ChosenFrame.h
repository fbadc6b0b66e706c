#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "cli/RunDescription.h"
#include "engine/Engine.h"
#include "intake/Intake.h"

namespace tessaro::cli {

// The frame --frame names, as a still: sampled as the run samples its pictures (centre, or the
// averages of `areas` per cell, charged with what the cells hold), every frame before it
// composited. A picture of fewer frames fails alone (ErrorReason::FrameMissing).
Raster LoadChosenFrame(const PictureSource& source, const RunDescription& run,
                       std::optional<SubsampleGrid> areas, PixelAreas stillAreas,
                       const std::function<std::uint64_t(std::uint64_t, std::uint64_t)>& cellsHeld);

}  // namespace tessaro::cli
