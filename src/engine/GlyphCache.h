#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/FontChoice.h"
#include "engine/Ramps.h"
#include "engine/ramp/GlyphInk.h"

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

// One cached measurement: the ink of a font file's glyphs, measured by a program version, as
// CachedGlyphSource (engine/Ramps.h) keeps it.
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

}  // namespace tessaro
