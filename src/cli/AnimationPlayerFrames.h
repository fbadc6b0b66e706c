#pragma once
// Where the converter plays a picture that moves: an ansi document of one named file for standard
// output, which is a terminal, without --frame, one picture at a time. Elsewhere (a page, a file,
// a pipe, --frame, standard input) the picture is drawn as a still, its first frame or the one
// --frame names.

#include <string>

#include "cli/Conversion.h"

namespace tessaro::cli {

// Plays `input` on resources.out when the run has it play there and the picture moves, in the
// run's look (the ramp of the run, the letters' seed fixed once, ordered dithering standing
// still, diffusion started afresh in each frame) at the window's size, as often as --loop says,
// else as the file does. Returns nothing, having written nothing, where it does not play: the
// picture is then converted as a still, whose door reports whatever is wrong with it. A frame
// that cannot be read after others were shown ends the play, the picture staying as far as it
// came, and is returned as Converted::playedInPart. Raises the errors of a picture of which
// nothing was shown, and IoError for a terminal that takes no more.
std::optional<Converted> PlayIfItMoves(const std::string& input, const RampGetter& ramp,
                                       const RunDescription& run, const RunResources& resources);

}  // namespace tessaro::cli
