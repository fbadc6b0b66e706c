#pragma once

namespace tessaro {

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

}  // namespace tessaro
