#pragma once

#include <cstdio>
#include <string>

#include "engine/GlyphRamp.h"
#include "engine/Raster.h"

namespace tessaro {

// Writes picture as bare characters, one line per pixel row ended by LF, and flushes. Raises
// IoError at the first failing write (naming `name` when given) and ResourceError when memory
// runs out; out keeps what it took before.
void WriteTextDocument(std::FILE* out, const Raster& picture, const GlyphRamp& ramp,
                       const std::string& name = {});

}  // namespace tessaro
