#pragma once

#include <cstdint>

namespace tessaro {

// Nearest-pixel sampling along one axis: destination index d of `dst` reads source index
// ⌊(2d+1)·src / (2·dst)⌋, the source pixel under the centre of the destination pixel.
// Both counts come from rasters or pictures (below 2^31), so (2d+1)·src stays below 2^63.
struct CentreAxis {
    std::uint64_t src = 0;
    std::uint64_t dst = 0;

    std::uint64_t Source(std::uint64_t d) const { return (2 * d + 1) * src / (2 * dst); }

    // The first destination index whose source index is at least s (dst when there is none):
    // the least d with (2d+1)·src ≥ 2·dst·s. Worked out rather than searched for, since a reader
    // asks once per row and a picture of 64 million rows made a search the whole run's cost.
    std::uint64_t FirstReading(std::uint64_t s) const {
        if (s == 0) return 0;
        if (src == 0) return dst;
        __extension__ typedef unsigned __int128 Wide;
        const Wide need = (Wide{2} * dst * s + src - 1) / src;  // ⌈2·dst·s / src⌉ ≤ 2d+1
        const Wide d = need / 2;
        return d < dst ? static_cast<std::uint64_t>(d) : dst;
    }
};

// Calls visit(d, Source(d)) for every destination index in order, stepping quotient and
// remainder instead of dividing per pixel.
template <class Visit>
void ForEachSample(const CentreAxis& axis, Visit&& visit) {
    if (axis.dst == 0) {
        return;
    }
    const std::uint64_t den = 2 * axis.dst;
    const std::uint64_t stepQ = (2 * axis.src) / den;
    const std::uint64_t stepR = (2 * axis.src) % den;
    std::uint64_t q = axis.src / den;
    std::uint64_t r = axis.src % den;
    for (std::uint64_t d = 0; d < axis.dst; ++d) {
        visit(d, q);
        q += stepQ;
        r += stepR;
        if (r >= den) {
            ++q;
            r -= den;
        }
    }
}

}  // namespace tessaro
