/*
 * Stores a picture row by row in a raster, flattened over white. Begin sets the height that Row
 * and RowStorage check against, so before it both find no row to use.
 */
#include "intake/sampling/RasterSink.h"

#include <limits>

#include "base/Error.h"
#include "base/Format.h"
#include "intake/sampling/OverWhite.h"

namespace tessaro {

int RasterDimension(std::uint32_t n) {
    if (n > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) {
        throw ResourceError();
    }
    return static_cast<int>(n);
}

void RasterSink::Begin(ImageSize size) {
    // Both dimensions are converted before Resize runs, so a refused size leaves the raster
    // untouched.
    raster_.Resize(RasterDimension(size.width), RasterDimension(size.height));
}

void RasterSink::Row(std::uint32_t y, const std::uint8_t* rgba) {
    // Past this check y is below an int height, so the cast to int cannot overflow.
    if (y >= static_cast<std::uint32_t>(raster_.Height())) {
        return;
    }
    Pixel* out = raster_.Row(static_cast<int>(y));
    for (int x = 0; x < raster_.Width(); ++x) {
        out[x] = OverWhite(rgba + 4 * static_cast<std::size_t>(x));
    }
}

std::uint8_t* RasterSink::RowStorage(std::uint32_t y) {
    if (y >= static_cast<std::uint32_t>(raster_.Height())) {
        return nullptr;
    }
    static_assert(sizeof(Pixel) == 4, "a parked RGBA row must fit the raster row");
    return reinterpret_cast<std::uint8_t*>(raster_.Row(static_cast<int>(y)));
}

}  // namespace tessaro
