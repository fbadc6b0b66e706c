/*
 * Holds one constant table that ties each preview style to its label, tooltip and settings key.
 * Code that has a style gets its entry by position, while code that has stored text searches the
 * keys, so the choice box and the settings file draw on the same entries.
 */
#include "ui/PreviewStyle.h"

#include <array>

#include "settings/TextEncoding.h"

namespace tessaro {
namespace {

// An entry's position must equal its enumerator's value, because InfoOf indexes with it: Blocks is
// 3, so its entry has to be kStyles[3]. A style inserted in one place only would shift the ones
// after it.
constexpr std::array<PreviewStyleInfo, 6> kStyles{{
    {PreviewStyle::AsSaved, "As saved",
     "The page \"Save ASCII-Graphic\" writes: one character a pixel, in the mode's colours.",
     "AsSaved"},
    {PreviewStyle::FittedRamp, "Fitted ramp",
     "The saved page with the font's characters spread over every shade, so light and dark "
     "show instead of a wall of one character.",
     "FittedRamp"},
    {PreviewStyle::AsciiTwoColours, "ASCII, two colours",
     "ASCII characters chosen for the shape inside each cell, each in its own foreground and "
     "background colour.",
     "AsciiTwoColours"},
    {PreviewStyle::Blocks, "Blocks, two colours",
     "Block elements (halves, quarters, eighths) with a foreground and a background colour "
     "per cell.",
     "Blocks"},
    {PreviewStyle::Sextants, "Sextants, two colours",
     "Each cell split into 2 × 3 blocks, with a foreground and a background colour per cell. "
     "Needs a font with the Unicode 13 sextants to show in a browser.",
     "Sextants"},
    {PreviewStyle::MonochromeArea, "Monochrome, area-averaged",
     "Black characters on white, each chosen by the average lightness of its cell's area.",
     "MonochromeArea"},
}};

}  // namespace

std::span<const PreviewStyleInfo> PreviewStyles() {
    return kStyles;
}

const PreviewStyleInfo& InfoOf(PreviewStyle style) {
    return kStyles[static_cast<std::size_t>(style)];
}

// Only keys are compared, not labels, so "blocks" finds Blocks but "Blocks, two colours" finds
// nothing.
std::optional<PreviewStyle> PreviewStyleFromKey(std::string_view key) {
    for (const PreviewStyleInfo& info : kStyles) {
        // The stored value is compared as the settings file compares its keys.
        if (SameTextIgnoringCase(info.key, key)) return info.style;
    }
    return std::nullopt;
}

}  // namespace tessaro
