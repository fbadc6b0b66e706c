#include "cli/GlyphCacheFile.h"

#include "settings/ShellFolders.h"

namespace tessaro::cli {

std::string GlyphCacheFile(const FolderSources& sources) {
    std::string folder = GetSpecialFolder(kCsidlInternetCache, sources);
    if (folder.empty()) return {};
    if (folder.back() != '/') folder.push_back('/');
    // The converter always measures Courier; the file names it in case that ever changes.
    return folder + "tessaro/glyph-ink-courier";
}

}  // namespace tessaro::cli
