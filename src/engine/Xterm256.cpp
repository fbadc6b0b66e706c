#include "engine/Xterm256.h"

#include "base/XtermPalette.h"

namespace tessaro {
namespace {

constexpr int kCubeFirst = 16;
constexpr int kGreyFirst = 232;
constexpr int kGreys = 24;

// The cube step nearest to a channel value: the midpoints between levels are 47.5, 115, 155, 195
// and 235, and at a midpoint the lower level wins, as it has the lower palette index.
constexpr int NearestCubeStep(int v) {
    if (v < 48) return 0;
    return 1 + (v - 76) / 40;
}

constexpr int Square(int v) {
    return v * v;
}

constexpr int DistanceSquared(int r, int g, int b, int cr, int cg, int cb) {
    return Square(r - cr) + Square(g - cg) + Square(b - cb);
}

}  // namespace

std::uint8_t NearestXterm256(Pixel p) {
    const int r = RedOf(p);
    const int g = GreenOf(p);
    const int b = BlueOf(p);
    const int sr = NearestCubeStep(r);
    const int sg = NearestCubeStep(g);
    const int sb = NearestCubeStep(b);
    const int cube =
        DistanceSquared(r, g, b, kXtermCubeLevels[sr], kXtermCubeLevels[sg], kXtermCubeLevels[sb]);
    // The grey nearest to a colour is the one nearest to the mean of its channels.
    const int sum = r + g + b;
    // round((mean - 8) / 10), halves down so that the lower index wins a tie here too
    int k = (sum - 3 * 8 + 14) / 30;
    k = k < 0 ? 0 : (k >= kGreys ? kGreys - 1 : k);
    const int level = XtermGreyLevel(k);
    const int grey = DistanceSquared(r, g, b, level, level, level);
    if (grey < cube) return static_cast<std::uint8_t>(kGreyFirst + k);
    return static_cast<std::uint8_t>(kCubeFirst + 36 * sr + 6 * sg + sb);
}

}  // namespace tessaro
