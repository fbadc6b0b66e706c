// The fonts a styled page carries, made for its cells and kept in the caller's cache. The text
// font is the user's file: whatever stands at its name may be missing, damaged or replaced, so
// none of that is an error of the page, only a page that names the font instead of carrying it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>

#include "base/Descriptor.h"
#include "base/Error.h"
#include "base/Format.h"
#include "engine/Documents.h"
#include "engine/fonts/PageFonts.h"

namespace tessaro {
namespace {

// What the cache holds for a key; a change of these bytes' layout or of how the fonts are made
// changes the number, so older entries are misses.
constexpr int kPayloadFormat = 1;
// A font file larger than this is not read whole into memory for a page; fonts that large are
// collections of scripts a page of characters does not show.
constexpr std::size_t kMostFontBytes = 64u << 20;
constexpr char32_t kLastCode = 0x10FFFF;
constexpr std::uint8_t kWoff2Magic[] = {'w', 'O', 'F', '2'};

// Every character the page shows, once each, in rising order.
std::vector<char32_t> ShownCodes(const CellLines& lines) {
    const int columns = lines.Columns();
    if (columns <= 0) return {U' '};
    std::vector<bool> seen(kLastCode + 1);
    std::vector<Cell> scratch(static_cast<std::size_t>(columns));
    // Both fonts map the space: it gives a blank line its height.
    std::vector<char32_t> codes{U' '};
    seen[U' '] = true;
    for (int line = 0; line < lines.Lines(); ++line) {
        const Cell* cells = lines.LineCells(line, scratch.data());
        for (int i = 0; i < columns; ++i) {
            const char32_t glyph = cells[i].glyph;
            if (glyph > kLastCode || seen[glyph]) continue;
            seen[glyph] = true;
            codes.push_back(glyph);
        }
    }
    std::sort(codes.begin(), codes.end());
    return codes;
}

// The text font's file, opened once: what the key says of it is what is read.
struct OpenFont {
    Descriptor fd;
    struct stat info {};
    int error = 0;
};

OpenFont OpenFontFile(const std::string& path) {
    OpenFont font;
    if (path.empty()) {
        font.error = ENOENT;
        return font;
    }
    // Non-blocking, so that a FIFO at the name cannot hold the page up.
    font.fd = Descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (font.fd.get() < 0 || ::fstat(font.fd.get(), &font.info) != 0) {
        font.error = errno;
    } else if (S_ISDIR(font.info.st_mode)) {
        font.error = EISDIR;
    } else if (!S_ISREG(font.info.st_mode)) {
        font.error = EINVAL;
    } else if (static_cast<std::uint64_t>(font.info.st_size) > kMostFontBytes) {
        font.error = EFBIG;
    }
    return font;
}

std::vector<std::uint8_t> ReadAll(const OpenFont& font) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(font.info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(font.fd.get(), bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw IoError("", {ErrorReason::CannotOpen, {}, errno, {}});
        if (got == 0) break;  // cut short since it was opened: no font that can be read
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

std::string KeyOf(const TextFontFile& text, const OpenFont& font,
                  const std::vector<char32_t>& codes) {
    std::string key = Format(
        "page fonts %d\nfont %s\nface %d\nsize %lld\nmtime %lld.%09ld\n"
        "inode %llu %llu\ncodes",
        kPayloadFormat, text.path.c_str(), text.faceIndex,
        static_cast<long long>(font.info.st_size), static_cast<long long>(font.info.st_mtim.tv_sec),
        static_cast<long>(font.info.st_mtim.tv_nsec),
        static_cast<unsigned long long>(font.info.st_dev),
        static_cast<unsigned long long>(font.info.st_ino));
    for (const char32_t c : codes) key += Format(" %X", static_cast<unsigned>(c));
    return key;
}

// The payload: the text font's outcome, the cell font's length (4 bytes, little-endian), the
// cell font, the text font.
std::vector<std::uint8_t> PayloadOf(const PageFonts& fonts) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(5 + fonts.cells.size() + fonts.text.size());
    bytes.push_back(static_cast<std::uint8_t>(fonts.textEmbedding));
    const auto cells = static_cast<std::uint32_t>(fonts.cells.size());
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(cells >> shift));
    bytes.insert(bytes.end(), fonts.cells.begin(), fonts.cells.end());
    bytes.insert(bytes.end(), fonts.text.begin(), fonts.text.end());
    return bytes;
}

// A WOFF2 file whole: its signature, and the length its header gives (at byte 8) its own.
bool IsWoff2(const std::vector<std::uint8_t>& font) {
    if (font.size() < 12 || std::memcmp(font.data(), kWoff2Magic, sizeof kWoff2Magic) != 0)
        return false;
    std::uint64_t length = 0;
    for (std::size_t i = 8; i < 12; ++i) length = length << 8 | font[i];
    return length == font.size();
}

// The fonts of a payload, or nothing for bytes that are not one: a miss, never trusted.
std::optional<PageFonts> FontsOfPayload(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 5) return std::nullopt;
    const auto outcome = static_cast<TextFontEmbedding>(bytes[0]);
    if (outcome != TextFontEmbedding::Embedded && outcome != TextFontEmbedding::LicenceForbids &&
        outcome != TextFontEmbedding::NotTrueType && outcome != TextFontEmbedding::NotNeeded)
        return std::nullopt;
    std::uint32_t cells = 0;
    for (int i = 0; i < 4; ++i) cells |= static_cast<std::uint32_t>(bytes[1 + i]) << (8 * i);
    if (cells > bytes.size() - 5) return std::nullopt;
    PageFonts fonts;
    fonts.textEmbedding = outcome;
    fonts.cells.assign(bytes.begin() + 5, bytes.begin() + 5 + cells);
    fonts.text.assign(bytes.begin() + 5 + cells, bytes.end());
    const bool embedded = outcome == TextFontEmbedding::Embedded;
    if (!IsWoff2(fonts.cells) || embedded != IsWoff2(fonts.text) ||
        (!embedded && !fonts.text.empty()))
        return std::nullopt;
    return fonts;
}

PageFonts Made(const OpenFont& font, const TextFontFile& text, const std::vector<char32_t>& codes) {
    PageFonts fonts;
    if (font.error != 0) {
        fonts.textEmbedding = TextFontEmbedding::Unreadable;
        fonts.textErrno = font.error;
        fonts.cells = fonts::CellFontFor(codes);
        return fonts;
    }
    try {
        const std::vector<std::uint8_t> bytes = ReadAll(font);
        fonts::PageFonts made =
            fonts::PageFontsFor(bytes, static_cast<unsigned>(text.faceIndex), codes);
        fonts.cells = std::move(made.cells);
        fonts.text = std::move(made.text);
        fonts.textEmbedding = made.textOutcome == fonts::TextFontOutcome::Embedded
                                  ? TextFontEmbedding::Embedded
                              : made.textOutcome == fonts::TextFontOutcome::LicenceForbids
                                  ? TextFontEmbedding::LicenceForbids
                                  : TextFontEmbedding::NotTrueType;
    } catch (const Error& e) {
        if (e.Reason() == ErrorReason::OutOfResources) throw;
        fonts.textEmbedding = TextFontEmbedding::Unreadable;
        fonts.textErrno = e.SystemError();
        fonts.text.clear();
        fonts.cells = fonts::CellFontFor(codes);
    }
    return fonts;
}

// The key of a page the cell font draws alone: no text font's file is part of it.
std::string CellsOnlyKeyOf(const std::vector<char32_t>& codes) {
    std::string key = Format("page fonts %d\ncells only\ncodes", kPayloadFormat);
    for (const char32_t c : codes) key += Format(" %X", static_cast<unsigned>(c));
    return key;
}

PageFonts CellsOnly(const std::vector<char32_t>& codes, const PageFontCache& cache) {
    const std::string key = CellsOnlyKeyOf(codes);
    if (cache.load)
        if (const auto stored = cache.load(key))
            if (auto fonts = FontsOfPayload(*stored);
                fonts && fonts->textEmbedding == TextFontEmbedding::NotNeeded)
                return *std::move(fonts);
    PageFonts fonts;
    fonts.textEmbedding = TextFontEmbedding::NotNeeded;
    fonts.cells = fonts::CellFontFor(codes);
    if (cache.store) cache.store(key, PayloadOf(fonts));
    return fonts;
}

}  // namespace

PageFonts PageFontsFor(const CellLines& lines, const std::function<TextFontFile()>& textFont,
                       const PageFontCache& cache) {
    const std::vector<char32_t> codes = ShownCodes(lines);
    if (std::all_of(codes.begin(), codes.end(), fonts::CellFontDraws))
        return CellsOnly(codes, cache);
    const TextFontFile text = textFont();
    const OpenFont font = OpenFontFile(text.path);
    const std::string key = font.error == 0 ? KeyOf(text, font, codes) : std::string();
    std::optional<PageFonts> fonts;
    if (!key.empty() && cache.load)
        if (const auto stored = cache.load(key)) fonts = FontsOfPayload(*stored);
    if (!fonts) {
        fonts = Made(font, text, codes);
        if (!key.empty() && cache.store && fonts->textEmbedding != TextFontEmbedding::Unreadable)
            cache.store(key, PayloadOf(*fonts));
    }
    fonts->textFamily = text.family;
    fonts->textFile = text.path;
    return *std::move(fonts);
}

PageFonts PageFontsFor(const CellLines& lines, const TextFontFile& text,
                       const PageFontCache& cache) {
    return PageFontsFor(
        lines, [&text] { return text; }, cache);
}

}  // namespace tessaro
