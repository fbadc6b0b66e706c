/*
 * Works out the size a picture gets for a shape, and scales a raster that is held whole.
 * SizeForShape measures each width through LinesAt, which applies the cell aspect to
 * ScaledHeight's result, and searches for a narrower width when the line limit is passed.
 * ScaleNearest stands apart and takes its sizes from the two rasters.
 */
#include "intake/sampling/Scaling.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "base/Error.h"
#include "base/Format.h"
#include "intake/sampling/CentreSampling.h"

namespace tessaro {

int ScaledHeight(int pw, int ph, int w) {
    // Widened before multiplying, since the product of two ints can pass the int range.
    const std::int64_t product = static_cast<std::int64_t>(ph) * w;
    if (pw == 0) {
        if (product == 0) {
            throw MathError("Ungültige Gleitkommaoperation",
                            {ErrorReason::InvalidOperation, {}, 0, {}});
        }
        throw MathError("Gleitkommadivision durch Null", {ErrorReason::DivisionByZero, {}, 0, {}});
    }
    const double height = std::trunc(static_cast<double>(product) / static_cast<double>(pw));
    if (height < static_cast<double>(std::numeric_limits<int>::min()) ||
        height > static_cast<double>(std::numeric_limits<int>::max())) {
        throw ResourceError();
    }
    return static_cast<int>(height);
}

namespace {

int LinesAt(int pw, int ph, int width, double cellAspect) {
    const int height = ScaledHeight(pw, ph, width);
    if (height < 0) return height;
    // A picture far wider than tall is scaled to less than a row at a narrow width; its document
    // still shows one line. No columns, or a picture of no rows, stay no lines.
    if (height == 0) return width > 0 && ph > 0 ? 1 : 0;
    const double lines = std::round(static_cast<double>(height) * cellAspect);
    // Written as a negated <= so that NaN is refused too, before the cast to int.
    if (!(lines <= static_cast<double>(std::numeric_limits<int>::max()))) throw ResourceError();
    // A height of 75 at aspect 0.5 gives 37.5, rounded to 38 lines; a height of 1 at 0.4 rounds to
    // 0 and still gets one line.
    return lines < 1.0 ? 1 : static_cast<int>(lines);
}

}  // namespace

ShapedSize SizeForShape(int pw, int ph, const RasterShape& shape) {
    int width = shape.width;
    if (shape.maxLines > 0 && width > 1 &&
        LinesAt(pw, ph, width, shape.cellAspect) > shape.maxLines) {
        // Lines never fall as the width grows: the widest width that fits lies below `width`.
        int lo = 1;
        int hi = width - 1;
        while (lo < hi) {
            // Rounds up so that lo = mid always advances: with lo 1 and hi 2, mid is 2, where
            // rounding down would give 1 for ever.
            const int mid = hi - (hi - lo) / 2;
            if (LinesAt(pw, ph, mid, shape.cellAspect) <= shape.maxLines) {
                lo = mid;
            } else {
                hi = mid - 1;
            }
        }
        // Width 1 is the floor and is never tested by the search, so its lines may still exceed
        // maxLines.
        width = lo;
    }
    return {width, LinesAt(pw, ph, width, shape.cellAspect)};
}

void ScaleNearest(const Raster& src, Raster& dst) {
    if (src.Empty() || dst.Empty()) {
        return;
    }
    const CentreAxis columns{static_cast<std::uint64_t>(src.Width()),
                             static_cast<std::uint64_t>(dst.Width())};
    const CentreAxis rows{static_cast<std::uint64_t>(src.Height()),
                          static_cast<std::uint64_t>(dst.Height())};
    ForEachSample(rows, [&](std::uint64_t dy, std::uint64_t sy) {
        const Pixel* in = src.Row(static_cast<int>(sy));
        Pixel* out = dst.Row(static_cast<int>(dy));
        ForEachSample(columns, [&](std::uint64_t dx, std::uint64_t sx) { out[dx] = in[sx]; });
    });
}

}  // namespace tessaro
