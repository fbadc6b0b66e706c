#pragma once

#include "engine/Raster.h"
#include "intake/KindTable.h"

namespace tessaro {

// The displayed picture: its kind (which decides whether a scaled raster can be written back)
// and its pixels, already laid over white. A metafile holds a white raster of its size.
struct DisplayedPicture {
    const PictureKindInfo* kind = nullptr;
    Raster pixels;
};

// The picture's pixels as a raster, as the save copies them. A metafile cannot be copied this
// way and raises ConversionError.
Raster CopyPictureToRaster(const DisplayedPicture& picture);

}  // namespace tessaro
