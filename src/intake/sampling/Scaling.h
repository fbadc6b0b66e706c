#pragma once

#include "engine/Raster.h"
#include "intake/RasterShape.h"

namespace tessaro {

// The height a picture of pw × ph pixels gets at width w: ph·w as an exact integer, divided by
// pw in double precision, truncated toward zero. pw = 0 raises MathError ("Gleitkommadivision
// durch Null", or "Ungültige Gleitkommaoperation" when ph·w is 0 as well); a height that no
// raster can have raises ResourceError.
int ScaledHeight(int pw, int ph, int w);

struct ShapedSize {
    int width = 0;
    int height = 0;
};

// The shape's size for a picture of pw × ph pixels, with ScaledHeight's errors; lines that no
// raster can have raise ResourceError.
ShapedSize SizeForShape(int pw, int ph, const RasterShape& shape);

// Draws the whole of src into dst (already sized) by nearest-pixel centre sampling: rows and
// columns are dropped or repeated, never averaged.
void ScaleNearest(const Raster& src, Raster& dst);

}  // namespace tessaro
