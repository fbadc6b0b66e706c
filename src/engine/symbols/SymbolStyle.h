#pragma once

#include "engine/symbols/Dither.h"
#include "engine/Palette.h"
#include "engine/Raster.h"
#include "engine/symbols/SymbolSet.h"

namespace tessaro {

// What lies behind the characters.
enum class Backdrop {
    Light,  // a page's white, a light terminal
    Dark,   // a dark terminal
};

// The colours a cell without colours of its own is drawn in.
struct DefaultColours {
    Pixel ink = kBlack;         // the text colour
    Pixel background = kWhite;  // what lies behind
};

// Black on white for Light; for Dark a terminal's usual light grey on near-black.
DefaultColours DefaultColoursOn(Backdrop backdrop);

// How a symbol style draws a picture.
struct SymbolStyle {
    // Shapes matched in tone alone and drawn in the default colours (no colour of their own).
    bool monochrome = false;
    // Each cell takes a foreground colour only; the background stays the backdrop's.
    bool foregroundOnly = false;
    Backdrop backdrop = Backdrop::Light;
    Dither dither = Dither::None;
    TerminalColours palette = TerminalColours::Full;
};

// A perceptual-ish weight of each channel in the squared colour errors the matching minimises:
// green counts most, blue least, as the eye's sensitivity to lightness goes.
inline constexpr int kChannelWeights[3] = {3, 5, 2};

}  // namespace tessaro
