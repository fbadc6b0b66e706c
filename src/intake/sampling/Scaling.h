#pragma once

#include "engine/Raster.h"

namespace tessaro {

// The height a picture of pw × ph pixels gets at width w: ph·w as an exact integer, divided by
// pw in double precision, truncated toward zero. pw = 0 raises MathError ("Gleitkommadivision
// durch Null", or "Ungültige Gleitkommaoperation" when ph·w is 0 as well); a height that no
// raster can have raises ResourceError.
int ScaledHeight(int pw, int ph, int w);

// The raster a picture becomes: `width` columns, and as lines the picture's height at that width
// (ScaledHeight) times cellAspect, rounded, but at least one, also where that height is 0 (a
// picture far wider than tall at a narrow width); only a width of 0 or a picture of no rows
// give none. A cell aspect of 0.5 makes each character stand for two pixel rows, as a terminal's
// tall cells want; 1 is one character per pixel. With maxLines above 0, the width is the largest
// one up to `width` whose lines fit into maxLines (never below 1).
struct RasterShape {
    int width = 80;
    double cellAspect = 1.0;
    int maxLines = 0;
};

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
