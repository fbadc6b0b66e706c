#pragma once

#include <memory>
#include <string>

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

// Whether the file is of a kind the converter reads and the main window does not (GIF, WebP):
// such a file dropped on the preview is shown there, as the main window would refuse it.
bool OnlyPreviewReads(const std::string& fileName);

// The first frame of the file as the preview's source picture: centre-sampled to `width`
// columns, one pixel a character, as the main window scales its picture. Raises the reader's
// errors.
Raster ReadFirstFrame(const std::string& fileName, int width);

}  // namespace tessaro
