#pragma once

#include <QImage>

#include "engine/Engine.h"

namespace tessaro {

// The raster as an opaque image for the screen, pixel for pixel. Raises ResourceError when the
// image cannot be allocated.
QImage RasterToImage(const Raster& raster);

}  // namespace tessaro
