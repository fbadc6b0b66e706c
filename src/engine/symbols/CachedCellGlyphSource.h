#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "engine/symbols/CellGlyphSource.h"

namespace tessaro {

// The ascii symbols' cell coverage, measured once per font file and program version. Asking
// fontconfig for the monospace font and FreeType for 95 glyphs costs some 20 ms, as long as
// decoding a large photo at 80 columns; the coverage is kept in cacheFile (the layout of
// GlyphCache.h, one line of 192 digits per character) and read from there while the font file it
// names is unchanged, so is what chose that file (the source's Choice) and the version is the
// same. Otherwise the first Cover measures every character through `measured` and writes the
// cache. A cache that is broken, cannot be read or cannot be
// written costs a new measurement, never an error; an empty cacheFile means no cache at all.
// `measured` must outlive this source.
class CachedCellGlyphSource : public CellGlyphSource {
  public:
    static constexpr std::size_t kCharacters = 95;  // the printable ASCII characters

    CachedCellGlyphSource(CellGlyphSource& measured, std::string cacheFile, std::string version);

    CellCoverage Cover(char c) override;

    // Whether the coverage came from the cache file (after the first Cover).
    bool FromCache() const { return fromCache_; }

  private:
    CellGlyphSource& measured_;
    std::string cacheFile_;
    std::string version_;
    std::optional<std::array<CellCoverage, kCharacters>> cells_;
    bool fromCache_ = false;
};

}  // namespace tessaro
