#pragma once

#include <cstdio>
#include <string>

#include "engine/GlyphRamp.h"
#include "engine/Raster.h"
#include "engine/TerminalRows.h"

namespace tessaro {

// Writes picture for a terminal: one line per pixel row ended by LF, each coloured run opened by
// its SGR sequence and each line closed by the colour reset (see EncodeAnsiRow); with None, the
// bare characters. Flushes at the end. Raises IoError at the first failing write (naming `name`
// when given) and ResourceError when memory runs out; out keeps what it took before, which ends
// after a whole line.
void WriteAnsiDocument(std::FILE* out, const Raster& picture, const GlyphRamp& ramp,
                       TerminalColours colours, const std::string& name = {});

}  // namespace tessaro
