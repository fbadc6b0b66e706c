#pragma once

#include <string>

#include "settings/FolderSources.h"

namespace tessaro::cli {

// Where the converter keeps the measured ink of its font's glyphs, so that a run does not have
// to ask fontconfig and FreeType for them: $XDG_CACHE_HOME/tessaro/ (else ~/.cache/tessaro/).
// Empty when the user has no home to keep it in.
std::string GlyphCacheFile(const FolderSources& sources);

// Beside it, the cell shapes of the monospace font the ascii symbols are matched against.
std::string CellGlyphCacheFile(const FolderSources& sources);

// Beside them, the folder of the fonts styled pages embed (cli/PageFontCache).
std::string PageFontCacheFolder(const FolderSources& sources);

}  // namespace tessaro::cli
