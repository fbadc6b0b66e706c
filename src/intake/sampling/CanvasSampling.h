#pragma once

#include "engine/Raster.h"
#include "intake/DecodeBudget.h"
#include "intake/FrameReader.h"
#include "intake/LoadAndScale.h"

namespace tessaro {

// One composited canvas sampled as the still doors sample a picture of its size: centre-sampled
// (SamplingSink, held to the budget's cells) or, with a grid, averaged exactly (AreaSink, its
// sub-samples and the sampling's cellsHeld charged to the budget). The canvas's rows go through
// the sinks as a reader's would, so a frame gives the raster its still picture would.
Raster SampleCanvas(const AnimationFrame& frame, const FrameSampling& sampling,
                    const DecodeBudget& budget);

}  // namespace tessaro
