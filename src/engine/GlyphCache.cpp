/*
 * Keeps one measurement per character of a font file in a text file, and gives it back only while
 * the program version, the font file's stamp and the lines of what chose that font still hold.
 * Begin on the glyph source loads such an entry or measures anew and stores the result, and Draw
 * paints from the ink held in memory. The glyph functions turn masks into hexadecimal lines and
 * back, and leave the key and the file handling to the font cache functions, which take the shape
 * of the text from a layout. Writing and reading must therefore use the same layout. A cache that
 * cannot be used leads to a new measurement, not to an error.
 */
#include "engine/GlyphCache.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <vector>

#include "base/AtomicFile.h"
#include "base/File.h"

namespace tessaro {
namespace {

// Sixteen hexadecimal digits hold one 64-bit mask. ParseFontCache compares the format line whole,
// so a change in what the masks mean needs a new format line, or old files would still be
// accepted.
constexpr FontCacheLayout kInkLayout{"tessaro glyph ink 1", GlyphInk::kCharacters, 16};
// The key lines every cache has: its format, the version and the font file's stamp.
constexpr std::size_t kKeyLines = 5;
// Beyond any cache of ours: 95 lines of 192 digits and the key, whose lines of what chose the
// font number some hundred on a system of many font folders.
constexpr std::size_t kMaxFileBytes = 1024 * 1024;

// The whole text must be the number: "12x", " 12", an empty text and a value too large for T all
// give nothing. A leading minus passes for signed types, which modification times before 1970
// need.
template <typename T>
std::optional<T> Number(std::string_view text, int base = 10) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// The views point into text, which must outlive them. A last line without its line break discards
// all the lines, so "a\nb" gives none, the same as an empty text, and the caller's count of lines
// then fails.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto eol = text.find('\n');
        if (eol == std::string_view::npos) return {};  // a file cut short
        lines.push_back(text.substr(0, eol));
        text.remove_prefix(eol + 1);
    }
    return lines;
}

// The rest of `line` after "name "; nothing when it is another line.
std::optional<std::string_view> Field(std::string_view line, std::string_view name) {
    // The size test comes before the index, and the space test keeps "sizes 12" from passing as
    // "size". "size 120" gives "120", while "version " gives an empty value, not nothing.
    if (!line.starts_with(name) || line.size() <= name.size() || line[name.size()] != ' ')
        return std::nullopt;
    return line.substr(name.size() + 1);
}

std::optional<FontFileStamp> ParseStamp(std::string_view font, std::string_view size,
                                        std::string_view modified) {
    // Exactly nine digits must follow the dot, as FormatFontCache pads them: "17.000000005" is 17
    // seconds and 5 nanoseconds, whereas "17.5" is refused.
    const auto dot = modified.find('.');
    if (dot == std::string_view::npos || modified.size() - dot - 1 != 9) return std::nullopt;
    const auto bytes = Number<std::uint64_t>(size);
    const auto seconds = Number<std::int64_t>(modified.substr(0, dot));
    const auto nanoseconds = Number<std::int64_t>(modified.substr(dot + 1));
    if (font.empty() || !bytes || !seconds || !nanoseconds) return std::nullopt;
    return FontFileStamp{std::string(font), *bytes, *seconds, *nanoseconds};
}

// Only the kind of line is checked here; whether it still describes the system is for
// FontChoiceUnchanged to tell when the cache is loaded.
bool IsChoiceLine(std::string_view line) {
    return line.starts_with("environment ") || line.starts_with("consulted ");
}

// Whether the cache may be written at path: nothing is there yet, or a regular file.
bool FreeForCache(const std::string& path) {
    // lstat looks at a symbolic link itself, so a link is not taken for the regular file it points
    // to.
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) return S_ISREG(info.st_mode);
    // Any other error, such as a folder that may not be searched, counts as not free.
    return errno == ENOENT;
}

std::vector<std::string> InkLines(const GlyphInk& ink) {
    std::vector<std::string> lines;
    for (std::uint64_t mask : ink.masks) {
        char line[20];
        // The zeros in front keep each line at the width ParseFontCache demands: a mask of 255
        // becomes 00000000000000ff. With the closing null that is 17 bytes of the 20.
        std::snprintf(line, sizeof line, "%016llx", static_cast<unsigned long long>(mask));
        lines.emplace_back(line);
    }
    return lines;
}

// An entry ParseFontCache has checked: 16 hexadecimal digits a line.
GlyphCacheEntry InkEntry(const FontCacheEntry& keyed) {
    GlyphCacheEntry entry{keyed.version, keyed.font, {}};
    // The dereference needs an entry parsed with kInkLayout: that guarantees kCharacters lines,
    // and 16 hexadecimal digits always fit in 64 bits.
    for (std::size_t i = 0; i < GlyphInk::kCharacters; ++i)
        entry.ink.masks[i] = *Number<std::uint64_t>(keyed.lines[i], 16);
    return entry;
}

// Creates the folders of path that are missing, private to the user as the XDG rules ask.
void CreateFolders(const std::string& folder) {
    // The search starts at 1 to skip the slash of an absolute path: "/home/u/.cache" tries
    // "/home", "/home/u" and then the whole. After the last slash the position is npos, substr
    // takes all of folder, and the loop ends.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string prefix = folder.substr(0, slash);
        // A folder that already exists is no failure. Any other error ends the walk silently,
        // since no deeper folder could be made.
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return;
        if (slash == std::string::npos) return;
    }
}

}  // namespace

std::optional<FontFileStamp> StampOf(const std::string& path) {
    struct stat info {};
    // stat follows links, so a font reached through one is stamped by its target's size and time
    // but under the path given.
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FontFileStamp{path, static_cast<std::uint64_t>(info.st_size),
                         static_cast<std::int64_t>(info.st_mtim.tv_sec),
                         static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

std::string FormatFontCache(const FontCacheEntry& entry, const FontCacheLayout& layout) {
    char nanoseconds[16];
    std::snprintf(nanoseconds, sizeof nanoseconds, "%09lld",
                  static_cast<long long>(entry.font.modifiedNanoseconds));
    std::string text = std::string(layout.formatLine) + "\nversion " + entry.version + "\nfont " +
                       entry.font.path + "\nsize " + std::to_string(entry.font.size) +
                       "\nmodified " + std::to_string(entry.font.modifiedSeconds) + "." +
                       nanoseconds + "\n";
    // No count of the choice lines is written; ParseFontCache finds where they end by counting the
    // character lines back from the end.
    for (const std::string& line : entry.choice) text += line + "\n";
    for (const std::string& line : entry.lines) text += line + "\n";
    return text;
}

std::optional<FontCacheEntry> ParseFontCache(std::string_view text, const FontCacheLayout& layout) {
    const std::vector<std::string_view> lines = Lines(text);
    // This minimum makes the fixed indexes 0 to 4 and the subtraction below it valid.
    if (lines.size() < kKeyLines + layout.characters || lines[0] != layout.formatLine)
        return std::nullopt;
    const std::size_t firstCharacter = lines.size() - layout.characters;
    const auto version = Field(lines[1], "version");
    const auto font = Field(lines[2], "font");
    const auto size = Field(lines[3], "size");
    const auto modified = Field(lines[4], "modified");
    if (!version || !font || !size || !modified) return std::nullopt;
    const auto stamp = ParseStamp(*font, *size, *modified);
    if (!stamp) return std::nullopt;
    FontCacheEntry entry{std::string(*version), *stamp, {}, {}};
    for (std::size_t i = kKeyLines; i < firstCharacter; ++i) {
        if (!IsChoiceLine(lines[i])) return std::nullopt;
        entry.choice.emplace_back(lines[i]);
    }
    for (std::size_t i = 0; i < layout.characters; ++i) {
        const std::string_view digits = lines[firstCharacter + i];
        const bool hex =
            digits.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
        if (digits.size() != layout.digits || !hex) return std::nullopt;
        entry.lines.emplace_back(digits);
    }
    return entry;
}

std::optional<FontCacheEntry> LoadFontCache(const std::string& cacheFile,
                                            const std::string& version,
                                            const FontCacheLayout& layout) {
    if (cacheFile.empty()) return std::nullopt;
    const auto text = ReadOwnFile(cacheFile, kMaxFileBytes);
    if (!text) return std::nullopt;
    auto entry = ParseFontCache(*text, layout);
    // A font file that is gone gives no stamp, which compares unequal to the stored one, so the
    // entry is dropped just as for a changed size or time.
    if (!entry || entry->version != version || StampOf(entry->font.path) != entry->font ||
        !FontChoiceUnchanged(entry->choice))
        return std::nullopt;
    return entry;
}

void StoreFontCache(const std::string& cacheFile, const std::string& version,
                    const std::string& fontFile, const std::optional<FontChoice>& choice,
                    std::vector<std::string> lines, const FontCacheLayout& layout) noexcept {
    // A path with a line break could not be told apart from the lines after it.
    if (cacheFile.empty() || fontFile.find('\n') != std::string::npos || !choice) return;
    const auto stamp = StampOf(fontFile);
    if (!stamp) return;
    // The function is noexcept, so an exception leaving it would end the program; running out of
    // memory must be caught here too.
    try {
        auto choiceLines = DescribeFontChoice(*choice);
        if (!choiceLines) return;
        const std::string text =
            FormatFontCache({version, *stamp, std::move(*choiceLines), std::move(lines)}, layout);
        // A cache too large to be read back would only be written again at every run.
        if (text.size() > kMaxFileBytes) return;
        const auto slash = cacheFile.rfind('/');
        // A bare file name has no folder to create, and for a file directly under the root the
        // slash is at 0 and the folder exists.
        if (slash != std::string::npos && slash > 0) CreateFolders(cacheFile.substr(0, slash));
        if (!FreeForCache(cacheFile)) return;
        // Should a link appear after the look, the rename replaces the link, not its target.
        AtomicFile file(cacheFile, AtomicFile::Links::Replace);
        if (std::fwrite(text.data(), 1, text.size(), file.Stream()) != text.size()) return;
        file.Commit();
    } catch (...) {
        // Measured again next time: the cache saves time, it is never needed.
    }
}

// Writes no choice lines, and ParseGlyphCache drops those it reads, because GlyphCacheEntry has no
// place for them.
std::string FormatGlyphCache(const GlyphCacheEntry& entry) {
    return FormatFontCache({entry.version, entry.font, {}, InkLines(entry.ink)}, kInkLayout);
}

std::optional<GlyphCacheEntry> ParseGlyphCache(std::string_view text) {
    const auto keyed = ParseFontCache(text, kInkLayout);
    if (!keyed) return std::nullopt;
    return InkEntry(*keyed);
}

namespace {

std::optional<GlyphCacheEntry> LoadGlyphCache(const std::string& cacheFile,
                                              const std::string& version) {
    const auto keyed = LoadFontCache(cacheFile, version, kInkLayout);
    if (!keyed) return std::nullopt;
    return InkEntry(*keyed);
}

void StoreGlyphCache(const std::string& cacheFile, const std::string& version,
                     const std::string& fontFile, const std::optional<FontChoice>& choice,
                     const GlyphInk& ink) noexcept {
    // InkLines runs before StoreFontCache is entered, outside that function's own try, so its
    // exceptions need catching here.
    try {
        StoreFontCache(cacheFile, version, fontFile, choice, InkLines(ink), kInkLayout);
    } catch (...) {
        // Measured again next time: the lines could not be made.
    }
}

}  // namespace

// Nothing is read or measured yet; that waits for Begin.
CachedGlyphSource::CachedGlyphSource(GlyphSource& measured, std::string cacheFile,
                                     std::string version)
    : measured_(measured), cacheFile_(std::move(cacheFile)), version_(std::move(version)) {}

// Defined here, where GlyphInk is a complete type, as destroying the unique_ptr to it requires.
CachedGlyphSource::~CachedGlyphSource() = default;

void CachedGlyphSource::Begin() {
    // Further calls do nothing, so one object keeps the same ink even if the font file changes
    // meanwhile.
    if (ink_) return;
    if (auto entry = LoadGlyphCache(cacheFile_, version_)) {
        ink_ = std::make_unique<const GlyphInk>(entry->ink);
        fontFile_ = entry->font.path;
        fromCache_ = true;
        return;
    }
    // Should measuring throw, ink_ stays empty and the next Begin or Draw tries again. On a cache
    // hit measured_ is not touched at all.
    ink_ = std::make_unique<const GlyphInk>(RecordGlyphInk(measured_));
    fontFile_ = measured_.FontFile();
    fromCache_ = false;
    StoreGlyphCache(cacheFile_, version_, fontFile_, measured_.Choice(), *ink_);
}

void CachedGlyphSource::Draw(char c, Raster& surface) {
    // The first Draw may thus take as long as measuring the font.
    if (!ink_) Begin();
    PaintGlyphInk(*ink_, c, surface);
}

}  // namespace tessaro
