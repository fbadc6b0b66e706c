#pragma once

#include <optional>
#include <string>

#include "cli/Conversion.h"

namespace tessaro::cli {

// A page of a picture that moves plays it: an HTML document of a named picture, without --frame,
// whose file holds more than one frame is written as the engine's animated page (each line's
// distinct rows once, CSS keyframes at the file's timing, --loop over the file's plays), a styled
// one carrying the fonts of every character its frames show. Returns what ConvertPicture returns
// for it, or nothing, having read no more than the picture's timeline, for everything else: a still
// picture, one frame alone, another format, --frame, and a picture on standard input (its first
// frame). Raises what the animation door and WriteAnimatedHtml raise; a frame that fails leaves the
// target untouched.
std::optional<Converted> WriteAnimatedPageIfMoving(const std::string& input, const Target& target,
                                                   const RampGetter& ramp,
                                                   const RunDescription& run,
                                                   const RunResources& resources);

}  // namespace tessaro::cli
