// The glyph cache goes where the XDG rules put a user's caches.
#include <gtest/gtest.h>

#include <map>

#include "cli/GlyphCacheFile.h"

namespace tessaro::cli {
namespace {

TEST(GlyphCacheFile, FollowsXdgCacheHomeElseTheHomeFolder) {
    using Variables = std::map<std::string, std::string>;
    const std::pair<Variables, std::string> cases[] = {
        {{{"XDG_CACHE_HOME", "/var/cache/u"}, {"HOME", "/home/u"}},
         "/var/cache/u/tessaro/glyph-ink-courier"},
        {{{"XDG_CACHE_HOME", "/var/cache/u/"}}, "/var/cache/u/tessaro/glyph-ink-courier"},
        // A relative value is ignored, as the XDG rules say.
        {{{"XDG_CACHE_HOME", "cache"}, {"HOME", "/home/u"}},
         "/home/u/.cache/tessaro/glyph-ink-courier"},
        {{{"HOME", "/home/u"}}, "/home/u/.cache/tessaro/glyph-ink-courier"},
        {{}, ""},
    };
    for (const auto& [variables, expected] : cases) {
        FolderSources sources;
        sources.environment = [&](const std::string& name) -> std::optional<std::string> {
            const auto it = variables.find(name);
            if (it == variables.end()) return std::nullopt;
            return it->second;
        };
        EXPECT_EQ(GlyphCacheFile(sources), expected) << expected;
        // The cell shapes go beside the ink, under a name of their own.
        const std::string cells = CellGlyphCacheFile(sources);
        EXPECT_EQ(cells.empty(), expected.empty());
        if (!expected.empty()) {
            EXPECT_EQ(cells, expected.substr(0, expected.rfind('/') + 1) + "cell-glyphs-monospace");
        }
    }
}

}  // namespace
}  // namespace tessaro::cli
