#pragma once

#include <memory>

#include "ui/AnimationPlayer.h"
#include "ui/PreviewPage.h"
#include "ui/PreviewStyle.h"

namespace tessaro {

// The frames of the source's file in a style, each made as the style makes its page, when the
// file moves as the converter reads it; nothing for a still picture. Raises what opening the
// file raises.
std::unique_ptr<PreviewFrames> OpenPreviewFrames(const PreviewSource& source, PreviewStyle style);

}  // namespace tessaro
