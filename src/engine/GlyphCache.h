#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/FontChoice.h"
#include "engine/ramp/GlyphInk.h"
#include "engine/ramp/GlyphSource.h"

namespace tessaro {

// What tells one state of a font file from another: a font package update changes its size or
// its modification time.
struct FontFileStamp {
    std::string path;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    friend bool operator==(const FontFileStamp&, const FontFileStamp&) = default;
};

// The stamp of the file at path as it is now; nothing when it cannot be looked at.
std::optional<FontFileStamp> StampOf(const std::string& path);

// A cache file of one measurement per printable character of a font file: a first line naming
// the format, the key one per line (program version, font path, size and modification time, then
// what made the font matcher pick that file, as DescribeFontChoice words it), then one line of
// `digits` hexadecimal digits per character. Both the ramp's glyph ink and the ascii symbols'
// cell coverage are kept so.
struct FontCacheLayout {
    std::string_view formatLine;
    std::size_t characters = 0;
    std::size_t digits = 0;
};
struct FontCacheEntry {
    std::string version;
    FontFileStamp font;
    std::vector<std::string> choice;  // DescribeFontChoice's lines
    std::vector<std::string> lines;   // one per character, without the line break
};
std::string FormatFontCache(const FontCacheEntry& entry, const FontCacheLayout& layout);
// The entry the text holds; nothing for anything that is not exactly such a text.
std::optional<FontCacheEntry> ParseFontCache(std::string_view text, const FontCacheLayout& layout);
// The entry in cacheFile while it was made by this version, the font file it names is unchanged
// and so is all that chose that file; nothing otherwise, or for an empty cacheFile. Only a regular
// file is read, never through a symbolic link and never waiting on a pipe (see ReadOwnFile).
std::optional<FontCacheEntry> LoadFontCache(const std::string& cacheFile,
                                            const std::string& version,
                                            const FontCacheLayout& layout);
// Writes the measurement of fontFile, chosen by `choice`, atomically, creating the folders
// (private to the user) as needed. Anything but a regular file at cacheFile (a symbolic link, a
// pipe) is left as it is and nothing is written: whoever put it there turned the cache off, and
// no link is ever written through. Failing costs a new measurement next time, never an error;
// so does a choice that cannot be told (nothing).
void StoreFontCache(const std::string& cacheFile, const std::string& version,
                    const std::string& fontFile, const std::optional<FontChoice>& choice,
                    std::vector<std::string> lines, const FontCacheLayout& layout) noexcept;

// One cached measurement: the ink of a font file's glyphs, measured by a program version.
struct GlyphCacheEntry {
    std::string version;
    FontFileStamp font;
    GlyphInk ink;
};

// The cache file's text: a first line naming the format, the key (version, font path, size and
// modification time) one per line, then one mask per character in hexadecimal.
std::string FormatGlyphCache(const GlyphCacheEntry& entry);
// The entry the text holds; nothing for anything that is not exactly such a text.
std::optional<GlyphCacheEntry> ParseGlyphCache(std::string_view text);

// A glyph source that measures its font once per font file and program version: the ink of the
// glyphs is kept in cacheFile, and while the font file the cache names is unchanged (same path,
// size and modification time), so is what chose it (the source's Choice: for fontconfig its
// configuration, font and cache folders and environment) and the version the same, Begin reads
// it from there without asking fontconfig or FreeType anything. Otherwise it records the ink from
// `measured` and writes the cache, atomically. A cache that is broken, cannot be read or cannot be
// written costs a new measurement, never an error; an empty cacheFile means no cache at all.
//
// Draw replays the recorded ink into the measured area only, which is all the ramp builder
// reads. `measured` must outlive this source; one thread uses it at a time.
class CachedGlyphSource : public GlyphSource {
  public:
    CachedGlyphSource(GlyphSource& measured, std::string cacheFile, std::string version);

    void Begin() override;
    void Draw(char c, Raster& surface) override;
    std::string FontFile() const override { return fontFile_; }

    // Whether the last Begin took the ink from the cache file.
    bool FromCache() const { return fromCache_; }

  private:
    std::optional<GlyphCacheEntry> Load() const;
    void Store() const noexcept;

    GlyphSource& measured_;
    std::string cacheFile_;
    std::string version_;
    std::optional<GlyphInk> ink_;
    std::string fontFile_;
    bool fromCache_ = false;
};

}  // namespace tessaro
