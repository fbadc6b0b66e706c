#pragma once

#include <memory>

#include "ui/AnimationPlayer.h"
#include "ui/PreviewPage.h"
#include "ui/PreviewStyle.h"

namespace tessaro {

// The frames of the source's file in the style of `page`, each made as that page was (the same
// ramp, or the same symbols matched from the same sampling), when the file moves as the
// converter reads it; nothing for a still picture. `cellGlyphs` gives the ASCII shapes of
// "ASCII, two colours". Raises what opening the file raises.
std::unique_ptr<PreviewFrames> OpenPreviewFrames(const PreviewSource& source,
                                                 const PreviewPage& page,
                                                 CellGlyphSource& cellGlyphs);

}  // namespace tessaro
