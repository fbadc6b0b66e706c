#pragma once
// The bytes that draw the frames of a picture that plays on a terminal. Every frame starts and
// ends with the cursor at "home", column 1 of the line below the picture, with the terminal's own
// colours: the farewell of an interrupted or stopped run then needs to know nothing of where the
// drawing stands, and the next frame knows where it starts.

#include <string>

#include "engine/Engine.h"

namespace tessaro::cli {

// The first frame, or one drawn again in full: the bytes WriteAnsi writes for `cells`, each
// line ended by a line feed, which leaves the cursor at home.
std::string FullFrameBytes(const CellGrid& cells, TerminalColours colours);

// What turns the picture `shown` into `next` (of the same size), from home back to home: only
// the cells that differ are written, each line's reached by relative moves (up to the first
// line that changed, down to the next ones, to a column), never a line feed, which would scroll
// the screen at its bottom. Within a line, a gap of fewer than kSkipAtLeast unchanged cells is
// written again, as cheap as the move over it; a wider gap is moved over. An unchanged frame
// gives no bytes at all.
inline constexpr int kSkipAtLeast = 4;
std::string FrameDiffBytes(const CellGrid& shown, const CellGrid& next, TerminalColours colours);

}  // namespace tessaro::cli
