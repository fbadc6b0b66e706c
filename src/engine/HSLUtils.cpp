/*
 * Turns a pixel's colour channels into hue, saturation and lightness, from the largest and
 * smallest channel.
 */
#include "engine/HSLUtils.h"

#include <algorithm>

namespace tessaro {

void RgbToHsl(Pixel c, double& h, double& s, double& l) {
    const double r = RedOf(c) / 255.0;
    const double g = GreenOf(c) / 255.0;
    const double b = BlueOf(c) / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    l = (max + min) / 2;
    // Greys leave here, before the divisions by a zero difference.
    if (max == min) {
        h = 0;
        s = 0;
        return;
    }
    const double d = max - min;
    s = l < 0.5 ? d / (max + min) : d / (2 - max - min);
    if (r == max) {
        h = (g - b) / d;
    } else if (g == max) {
        h = (b - r) / d + 2;
    } else {
        h = (r - g) / d + 4;
    }
    h /= 6;
    // Red 255, green 0, blue 51 gives -0.2 / 6, wrapped to about 0.967.
    if (h < 0) h += 1;
}

}  // namespace tessaro
