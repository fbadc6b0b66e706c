/*
 * Works out the height that keeps a picture's proportions at a new width, and resamples one raster
 * into another by copying one source pixel per destination pixel, without blending.
 */
#include "intake/Scaling.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "base/Error.h"
#include "base/Format.h"
#include "intake/CentreSampling.h"

namespace tessaro {

// The height is ph * w / pw with the fraction cut off: 400 x 301 brought to width 100 gives 30100
// / 400 = 75.25, so 75. The product is 64-bit because it can exceed an int.
int ScaledHeight(int pw, int ph, int w) {
    const std::int64_t product = static_cast<std::int64_t>(ph) * w;
    if (pw == 0) {
        if (product == 0) {
            throw MathError("Ungültige Gleitkommaoperation",
                            {ErrorReason::InvalidOperation, {}, 0, {}});
        }
        throw MathError("Gleitkommadivision durch Null", {ErrorReason::DivisionByZero, {}, 0, {}});
    }
    // Range is checked on the double, since converting a value int cannot hold is undefined.
    const double height = std::trunc(static_cast<double>(product) / static_cast<double>(pw));
    if (height < static_cast<double>(std::numeric_limits<int>::min()) ||
        height > static_cast<double>(std::numeric_limits<int>::max())) {
        throw ResourceError();
    }
    return static_cast<int>(height);
}

void ScaleNearest(const Raster& src, Raster& dst) {
    // An empty raster on either side leaves dst untouched.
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
