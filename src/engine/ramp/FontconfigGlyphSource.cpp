/*
 * Draws single characters of a Courier-like system font into a raster as pure black and white.
 * Begin asks fontconfig for the requested family, rejects a substitute of another kind, opens the
 * file with FreeType and sets the pixel size; Draw then renders from that open face, and End frees
 * it. Draw calls Begin itself when no font is open, so it can raise the matching errors too. Each
 * load overwrites the face's glyph slot, so a glyph must be copied out before the next one is
 * loaded.
 */
#include "engine/ramp/FontconfigGlyphSource.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "base/AsciiCase.h"
#include "base/Error.h"
#include "base/Format.h"
#include "engine/FontChoice.h"
#include "engine/FreeTypeHandles.h"
#include "engine/Ramps.h"

namespace tessaro {
namespace {

// 8 points at 96 pixels per inch, rounded as the desktop rounds font heights.
constexpr FT_UInt kPixelsPerEm = 11;

struct MatchedFont {
    std::string file;
    int index = 0;
    std::string family;
};

std::string PatternString(FcPattern* pattern, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr) {
        return {};
    }
    // The string belongs to the pattern; copying it here lets the result outlive the match.
    return reinterpret_cast<const char*>(value);
}

[[noreturn]] void ThrowMissingFont(const std::string& offered) {
    throw Error(
        Format("No Courier font found (fontconfig offers \"%s\"); install the Debian package "
               "fonts-urw-base35",
               offered.empty() ? "nothing" : offered.c_str()),
        {ErrorReason::NoFont, {}, 0, offered});
}

MatchedFont MatchFont(const std::string& requestedFamily) {
    PatternPtr pattern(FcPatternCreate());
    if (!pattern ||
        !FcPatternAddString(pattern.get(), FC_FAMILY,
                            reinterpret_cast<const FcChar8*>(requestedFamily.c_str()))) {
        throw ResourceError();
    }
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match) ThrowMissingFont({});
    MatchedFont font;
    font.family = PatternString(match.get(), FC_FAMILY);
    font.file = PatternString(match.get(), FC_FILE);
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &font.index) != FcResultMatch) {
        font.index = 0;
    }
    // fontconfig answers with its closest font even when the family is not installed, so the name
    // it gives back has to be checked.
    if (!IsCourierLikeFamily(font.family) || font.file.empty()) ThrowMissingFont(font.family);
    return font;
}

// Only fully inked pixels are black: a smoothed edge pixel counts as no ink.
bool IsInk(const FT_Bitmap& bitmap, const unsigned char* row, unsigned x) {
    // Mono bitmaps hold eight pixels a byte, leftmost in the high bit: x = 10 reads byte 1 with
    // mask 0x80 >> 2 = 0x20.
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) return (row[x >> 3] & (0x80u >> (x & 7u))) != 0;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) return row[x] == bitmap.num_grays - 1;
    return false;
}

void FillWhite(Raster& surface, int width, int height) {
    // Clamped so that a cell larger than the surface, or a negative advance, writes nothing
    // outside it.
    const int w = std::clamp(width, 0, surface.Width());
    const int h = std::clamp(height, 0, surface.Height());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) surface.Set(x, y, kWhite);
    }
}

}  // namespace

// Members are destroyed in reverse order, so the face is closed before the library it belongs to;
// keep library first.
struct FontconfigGlyphSource::Font {
    LibraryPtr library;
    FacePtr face;
    // Baseline row within the cell.
    int ascent = 0;
};

bool IsCourierLikeFamily(const std::string& family) {
    static constexpr std::array<std::string_view, 4> kFamilies = {"courier", "nimbus mono",
                                                                  "freemono", "tex gyre cursor"};
    // Compares only the start of the name, without regard to ASCII case: Courier New and Nimbus
    // Mono PS pass, while an empty name or one with Courier further in does not.
    const std::string lower = AsciiLower(family);
    return std::any_of(kFamilies.begin(), kFamilies.end(), [&](std::string_view known) {
        return lower.compare(0, known.size(), known) == 0;
    });
}

FontconfigGlyphSource::FontconfigGlyphSource(std::string requestedFamily)
    : requestedFamily_(std::move(requestedFamily)) {}

FontconfigGlyphSource::~FontconfigGlyphSource() = default;

std::optional<FontChoice> FontconfigGlyphSource::Choice() const {
    return FontconfigChoice();
}

void FontconfigGlyphSource::Begin() {
    // After a failure below, the source is left with no open font, not with the previous one.
    End();
    const MatchedFont matched = MatchFont(requestedFamily_);
    auto font = std::make_unique<Font>();
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) throw ResourceError();
    font->library.reset(library);
    FT_Face face = nullptr;
    if (FT_New_Face(library, matched.file.c_str(), matched.index, &face) != 0) {
        throw Error(Format("Font file %s cannot be read", matched.file.c_str()),
                    {ErrorReason::FontUnusable, matched.file, 0, {}});
    }
    font->face.reset(face);
    if (FT_Set_Pixel_Sizes(face, 0, kPixelsPerEm) != 0) {
        throw Error(Format("Font file %s cannot be scaled", matched.file.c_str()),
                    {ErrorReason::FontUnusable, matched.file, 0, {}});
    }
    // Metrics are in 1/64 pixel and this rounds up: 528 (8.25 px) gives (528 + 63) >> 6 = 9 rows
    // above the baseline.
    font->ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    matchedFamily_ = matched.family;
    matchedFile_ = matched.file;
    font_ = std::move(font);
}

void FontconfigGlyphSource::End() noexcept {
    font_.reset();
}

void FontconfigGlyphSource::Draw(char c, Raster& surface) {
    if (!font_) Begin();
    FT_Face face = font_->face.get();
    if (FT_Load_Char(face, static_cast<unsigned char>(c),
                     FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) {
        throw Error(Format("Glyph of character %d cannot be drawn", static_cast<int>(c)),
                    {ErrorReason::FontUnusable, {}, 0, std::string(1, c)});
    }
    const FT_GlyphSlot glyph = face->glyph;
    // The text cell: as wide as the pen advances, one em high.
    const auto advance = static_cast<int>((glyph->advance.x + 32) >> 6);
    // Only the cell is whitened; pixels beyond it keep what the surface held, yet ink that
    // overhangs the cell is still drawn below.
    FillWhite(surface, advance, static_cast<int>(kPixelsPerEm));

    const FT_Bitmap& bitmap = glyph->bitmap;
    const int left = glyph->bitmap_left;
    // bitmap_top counts rows upward from the baseline: with ascent 9 and bitmap_top 7 the bitmap
    // starts at row 2. The loops skip whatever falls off the surface, as left and top may be
    // negative.
    const int top = font_->ascent - glyph->bitmap_top;
    for (unsigned by = 0; by < bitmap.rows; ++by) {
        const int y = top + static_cast<int>(by);
        if (y < 0 || y >= surface.Height()) continue;
        const unsigned char* row = BitmapRow(bitmap, by);
        for (unsigned bx = 0; bx < bitmap.width; ++bx) {
            const int x = left + static_cast<int>(bx);
            if (x < 0 || x >= surface.Width()) continue;
            if (IsInk(bitmap, row, bx)) surface.Set(x, y, kBlack);
        }
    }
}

}  // namespace tessaro
