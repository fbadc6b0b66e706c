/*
 * Computes a pixel's HSL values, ramp slot and colour text directly from its channels, without the
 * slot table. EncodeCell joins the last two into the text and colour of one cell.
 */
#include "engine/reference/Reference.h"

#include <algorithm>

#include "base/HtmlEscape.h"
#include "engine/ramp/SlotMapping.h"

namespace tessaro {

void RgbToHsl(Pixel c, double& h, double& s, double& l) {
    const double r = RedOf(c) / 255.0;
    const double g = GreenOf(c) / 255.0;
    const double b = BlueOf(c) / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    l = (max + min) / 2;
    // A grey has no hue, and its zero channel difference would be a divisor below.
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
    // Reds with more blue than green come out negative and wrap round: (255, 0, 128) gives about
    // -0.08, so 0.92.
    if (h < 0) h += 1;
}

int LightnessSlot(Pixel p) {
    const int r = RedOf(p);
    const int g = GreenOf(p);
    const int b = BlueOf(p);
    const int t = 32 * (std::max({r, g, b}) + std::min({r, g, b})) / 255;
    // Without the special case, black would give slot 64, one past the ramp's end. Pure red has t
    // = 32 and slot 32.
    return t == 0 ? 63 : 64 - t;
}

void AppendColourText(std::string& out, Pixel p) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const unsigned value : {RedOf(p), GreenOf(p), BlueOf(p)}) {
        out += kHex[value >> 4];
        out += kHex[value & 0xFu];
    }
}

EncodedCell EncodeCell(const Raster& picture, int x, int y, const GlyphRamp& ramp) {
    const Pixel p = picture.At(x, y);
    EncodedCell cell;
    cell.text =
        HtmlTextOf(ramp[static_cast<std::size_t>(LightnessSlot(p))], HtmlEntities::RampPage);
    AppendColourText(cell.colour, p);
    return cell;
}

}  // namespace tessaro
