#include "cli/GlyphCacheFile.h"

#include "settings/ShellFolders.h"

namespace tessaro::cli {

namespace {

std::string InCacheFolder(const FolderSources& sources, const char* name) {
    std::string folder = GetSpecialFolder(kCsidlInternetCache, sources);
    if (folder.empty()) return {};
    if (folder.back() != '/') folder.push_back('/');
    return folder + "tessaro/" + name;
}

}  // namespace

std::string GlyphCacheFile(const FolderSources& sources) {
    // The converter always measures Courier; the file names it in case that ever changes.
    return InCacheFolder(sources, "glyph-ink-courier");
}

std::string CellGlyphCacheFile(const FolderSources& sources) {
    return InCacheFolder(sources, "cell-glyphs-monospace");
}

std::string PageFontCacheFolder(const FolderSources& sources) {
    return InCacheFolder(sources, "fonts");
}

}  // namespace tessaro::cli
