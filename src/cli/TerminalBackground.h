#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "engine/Engine.h"

namespace tessaro::cli {

// The colour in a terminal's answer to OSC 11 ("ESC ] 11 ; rgb:RRRR/GGGG/BBBB" ended by BEL or
// ESC \, one to four hex digits per channel), also in its 8-bit form (OSC as 0x9d, ST as 0x9c)
// and as "rgba:RRRR/GGGG/BBBB/AAAA", the alpha left aside; nothing for anything else.
std::optional<Pixel> ParseBackgroundReply(std::string_view reply);

// Dark when the colour's lightness is below the middle; green weighs most, blue least.
Backdrop BackdropOfColour(Pixel colour);

// Asks the terminal on `in` and `out` for its background (OSC 11), followed by a question every
// terminal answers (primary device attributes, ESC [ c), and reads up to that second answer, so
// that nothing of either comes in after the terminal has its own mode back; waits at most
// `limit` for a terminal that answers nothing. Nothing when it cannot tell: `in` or `out` is no
// terminal, the run is a job in the background, keys typed ahead are waiting to be read (they
// are left for the shell), or no usable colour came. The terminal leaves its line mode while
// the answer is read and gets its own mode back afterwards, also when the run is interrupted or
// stopped meanwhile (see EnterQueryTerminalMode).
std::optional<Backdrop> AskTerminalBackground(int in, int out, std::chrono::milliseconds limit);

}  // namespace tessaro::cli
