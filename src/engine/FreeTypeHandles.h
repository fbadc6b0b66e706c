#pragma once
// Owning handles for the fontconfig and FreeType objects the glyph sources hold, and reading a
// FreeType bitmap row. Internal to the engine.

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <memory>

namespace tessaro {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

struct LibraryDeleter {
    void operator()(FT_Library l) const { FT_Done_FreeType(l); }
};
using LibraryPtr = std::unique_ptr<FT_LibraryRec_, LibraryDeleter>;

struct FaceDeleter {
    void operator()(FT_Face f) const { FT_Done_Face(f); }
};
using FacePtr = std::unique_ptr<FT_FaceRec_, FaceDeleter>;

// Row y of a FreeType bitmap, whichever way its rows flow in memory.
inline const unsigned char* BitmapRow(const FT_Bitmap& bitmap, unsigned y) {
    const int pitch = bitmap.pitch;
    if (pitch >= 0)
        return bitmap.buffer + static_cast<std::size_t>(y) * static_cast<unsigned>(pitch);
    const auto stride = static_cast<std::size_t>(-static_cast<long>(pitch));
    return bitmap.buffer + static_cast<std::size_t>(bitmap.rows - 1 - y) * stride;
}

}  // namespace tessaro
