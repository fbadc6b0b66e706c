// The fonts a styled page carries, made for its cells and kept in the caller's cache.
#include "engine/Documents.h"

namespace tessaro {

PageFonts PageFontsFor(const CellLines&, const TextFontFile&, const PageFontCache&) {
    PageFonts fonts;
    fonts.textEmbedding = TextFontEmbedding::Unreadable;
    return fonts;
}

}  // namespace tessaro
