#pragma once

namespace tessaro {

// Three measures of how light a colour is. They are not one formula written three ways: they
// disagree (pure green is 0.5 in the first, 0.7 in the second and 0.5 in the third, pure blue
// 0.5, 0.1 and 0.2), and each purpose's documents or decisions rest on its own.

// HSL lightness, doubled: the largest plus the smallest channel, 0 to 510. The seed's ramp slot
// follows it, so every ramp document and the ramp's dithering keep the original's characters.
constexpr int HslLightnessSum(int r, int g, int b) {
    const int largest = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const int smallest = r < g ? (r < b ? r : b) : (g < b ? g : b);
    return largest + smallest;
}

// Luma with Rec. 709's weights (0.2126, 0.7152, 0.0722) rounded to tenths, times ten: 0 to 2550.
// Whether a terminal's background is dark or light: a screen's green looks far lighter than its
// red, and its blue darker.
constexpr int LumaInTenths(int r, int g, int b) {
    return 2 * r + 7 * g + b;
}

// The symbol matcher's perceptual-ish weight of each channel in the squared colour errors it
// minimises, and in the tone (the weighted sum, 0 to 2550) of monochrome shapes: green counts
// most, blue least, as the eye's sensitivity to lightness goes.
inline constexpr int kChannelWeights[3] = {3, 5, 2};

}  // namespace tessaro
