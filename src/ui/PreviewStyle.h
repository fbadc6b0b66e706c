#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace tessaro {

// How the preview shows the picture, and so what its "Copy as HTML" and "Save…" write. The main
// window's own save always writes the page "As saved" shows.
enum class PreviewStyle {
    AsSaved,          // the page the main window saves: one character per pixel, measured ramp
    FittedRamp,       // the same page with the font's characters spread over every shade
    AsciiTwoColours,  // ASCII characters matched to each cell's shape, in two colours
    Blocks,           // block elements and quadrants, in two colours
    Sextants,         // 2 × 3 sextant blocks, in two colours
    MonochromeArea,   // black characters on white, each cell the average of its area
};

struct PreviewStyleInfo {
    PreviewStyle style;
    std::string_view label;        // the choice's text in the preview
    std::string_view description;  // its tooltip: what the page is made of
    std::string_view key;          // its value in the settings file, never to change
};

// Every style, in the order the preview offers them; "As saved" first.
std::span<const PreviewStyleInfo> PreviewStyles();
const PreviewStyleInfo& InfoOf(PreviewStyle style);
// The style stored under `key`, compared without regard to case; nothing for an unknown key.
std::optional<PreviewStyle> PreviewStyleFromKey(std::string_view key);

// Whether the style's page is made of styled cells (a symbol style) rather than a ramp's lines.
constexpr bool IsSymbolStyle(PreviewStyle style) {
    return style == PreviewStyle::AsciiTwoColours || style == PreviewStyle::Blocks ||
           style == PreviewStyle::Sextants;
}

}  // namespace tessaro
