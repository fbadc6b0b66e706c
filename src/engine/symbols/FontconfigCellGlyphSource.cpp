#include <algorithm>
#include <array>
#include <string>

#include "base/Error.h"
#include "base/Format.h"
#include "engine/Documents.h"
#include "engine/FontChoice.h"
#include "engine/FreeTypeHandles.h"
#include "engine/Symbols.h"

namespace tessaro {
namespace {

// The glyphs are measured where a styled page draws them: in its cell (PageCell), the font
// scaled so that its advance is the cell's width, standing on the cell's baseline. The cell is
// drawn three times larger, so that a stroke's smoothed edges average out and every sub-sample
// is whole pixels: 3 across and 4 down.
constexpr int kScale = 3;
constexpr int kCellWidth = kScale * PageCell::kWidth;
constexpr int kCellHeight = kScale * PageCell::kHeight;
constexpr int kBaseline = kScale * PageCell::kBaseline;
constexpr int kPixelsPerColumn = kCellWidth / kSymbolGrid.x;
constexpr int kPixelsPerRow = kCellHeight / kSymbolGrid.y;
static_assert(kPixelsPerColumn * kSymbolGrid.x == kCellWidth &&
              kPixelsPerRow * kSymbolGrid.y == kCellHeight);

// The character size, in 26.6 points at 72 dpi (pixels per em), that makes the font's advance
// (its widest, as the page's rescaling takes it) kCellWidth pixels wide. The page scales its text
// font's outlines so; rounding to whole pixels per em, as a terminal does, would draw the glyphs
// up to a pixel in 24 narrower or wider than the page does.
FT_F26Dot6 CharSizeFor(const FT_Face face) {
    const long advance = face->max_advance_width > 0 ? face->max_advance_width : 1;
    const long size = (kCellWidth * 64L * face->units_per_EM + advance / 2) / advance;
    return std::max(1L, size);
}

[[noreturn]] void ThrowNoFont(const std::string& file) {
    throw Error(Format("No monospace font for the ascii symbols (%s); install the Debian package "
                       "fonts-dejavu-core",
                       file.empty() ? "fontconfig offers none" : file.c_str()),
                {ErrorReason::NoFont, file, 0, "monospace"});
}

}  // namespace

struct FontconfigCellGlyphSource::Font {
    LibraryPtr library;
    FacePtr face;
    std::string file;
};

FontconfigCellGlyphSource::FontconfigCellGlyphSource() = default;
FontconfigCellGlyphSource::~FontconfigCellGlyphSource() = default;

std::optional<FontChoice> FontconfigCellGlyphSource::Choice() const {
    return FontconfigChoice();
}

std::string FontconfigCellGlyphSource::FontFile() const {
    return font_ ? font_->file : std::string();
}

SubsampleInk FontconfigCellGlyphSource::Cover(char c) {
    if (!font_) {
        const TextFontFile matched = MatchedTextFont();
        const std::string& file = matched.path;
        const int index = matched.faceIndex;
        auto font = std::make_unique<Font>();
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0) throw ResourceError();
        font->library.reset(library);
        FT_Face face = nullptr;
        if (file.empty() || FT_New_Face(library, file.c_str(), index, &face) != 0)
            ThrowNoFont(file);
        font->face.reset(face);
        if (FT_Set_Char_Size(face, 0, CharSizeFor(face), 72, 72) != 0) ThrowNoFont(file);
        font->file = file;
        font_ = std::move(font);
    }
    FT_Face face = font_->face.get();
    SubsampleInk coverage{};
    // Unhinted: the page's text font carries no hinting, and hints for this size would move
    // stems where no browser draws them.
    if (FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
        return coverage;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.num_grays < 2) return coverage;
    // Ink per sub-sample; what lies outside the cell the page does not show either.
    std::array<unsigned, kMaskBits> ink{};
    const int left = face->glyph->bitmap_left;
    const int top = kBaseline - face->glyph->bitmap_top;
    for (unsigned by = 0; by < bitmap.rows; ++by) {
        const int y = top + static_cast<int>(by);
        if (y < 0 || y >= kCellHeight) continue;
        const int sy = y / kPixelsPerRow;
        const unsigned char* row = BitmapRow(bitmap, by);
        for (unsigned bx = 0; bx < bitmap.width; ++bx) {
            const int x = left + static_cast<int>(bx);
            if (x < 0 || x >= kCellWidth) continue;
            ink[static_cast<std::size_t>(sy * kSymbolGrid.x + x / kPixelsPerColumn)] +=
                row[bx] * 255u / static_cast<unsigned>(bitmap.num_grays - 1);
        }
    }
    constexpr unsigned kPixels = kPixelsPerColumn * kPixelsPerRow;
    for (std::size_t i = 0; i < ink.size(); ++i)
        coverage[i] = static_cast<std::uint8_t>(std::min(255u, ink[i] / kPixels));
    return coverage;
}

}  // namespace tessaro
