#pragma once

#include <cmath>

namespace tessaro {

// A colour channel worked out in doubles (a dither's offset added, a mean taken) as the nearest
// whole value from 0 to 255: below 0 gives 0, above 255 gives 255, halves round away from zero.
inline int ClampToByte(double v) {
    return v < 0 ? 0 : (v > 255 ? 255 : static_cast<int>(std::lround(v)));
}

}  // namespace tessaro
