#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "engine/Engine.h"

namespace tessaro::cli {

// The colour in a terminal's answer to OSC 11 ("ESC ] 11 ; rgb:RRRR/GGGG/BBBB" ended by BEL or
// ESC \, one to four hex digits per channel); nothing for anything else.
std::optional<Pixel> ParseBackgroundReply(std::string_view reply);

// Dark when the colour's lightness is below the middle.
Backdrop BackdropOfColour(Pixel colour);

// Asks the terminal on `in` and `out` for its background (OSC 11) and waits for the answer at
// most `limit`; nothing when `in` is no terminal or nothing usable came in time. The terminal
// leaves its line mode while the answer is read and gets its own mode back afterwards, also
// when the run is interrupted meanwhile (see SetInterruptTerminalMode).
std::optional<Backdrop> AskTerminalBackground(int in, int out, std::chrono::milliseconds limit);

}  // namespace tessaro::cli
