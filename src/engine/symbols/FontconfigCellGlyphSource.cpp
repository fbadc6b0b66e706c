/*
 * Measures how much ink a character leaves in each sub-sample of a terminal cell. The first Cover
 * finds the font, sizes it so that its advance fills the cell's width, and keeps it open for later
 * calls. Each call then renders the glyph in grey, places it on the baseline, sums its ink per
 * sub-sample and divides by the pixels that sub-sample covers.
 */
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

// Pixels per sub-sample across: enough that a stroke's smoothed edges average out.
constexpr int kPixelsPerColumn = 3;
constexpr int kCellWidth = kPixelsPerColumn * kSymbolGrid.x;

[[noreturn]] void ThrowNoFont(const std::string& file) {
    throw Error(Format("No monospace font for the ascii symbols (%s); install the Debian package "
                       "fonts-dejavu-core",
                       file.empty() ? "fontconfig offers none" : file.c_str()),
                {ErrorReason::NoFont, file, 0, "monospace"});
}

}  // namespace

// The library is declared before the face because members are destroyed in reverse order, and a
// face must go before the library it belongs to.
struct FontconfigCellGlyphSource::Font {
    LibraryPtr library;
    FacePtr face;
    int ascent = 0;      // baseline, in pixels from the cell's top
    int cellHeight = 1;  // ascent + descent, in pixels
    std::string file;
};

// Constructor and destructor are defined here, where Font is complete, as the unique_ptr to it
// requires.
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
        // Stored in font_ only once fully set up, so a failure on the way leaves no half-open font
        // and the next Cover tries again.
        auto font = std::make_unique<Font>();
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0) throw ResourceError();
        // Owned at once, so the throws below release it.
        font->library.reset(library);
        FT_Face face = nullptr;
        if (file.empty() || FT_New_Face(library, file.c_str(), index, &face) != 0)
            ThrowNoFont(file);
        font->face.reset(face);
        const FT_Pos advance = face->max_advance_width > 0 ? face->max_advance_width : 1;
        // Finds the size, rounded to the nearest pixel, at which the widest advance spans the
        // cell. With 24 pixels across, 2048 units per em and an advance of 1233, that is 49768 /
        // 1233, so 40.
        const auto ppem = static_cast<FT_UInt>(std::max<long>(
            1, (kCellWidth * static_cast<long>(face->units_per_EM) + advance / 2) / advance));
        if (FT_Set_Pixel_Sizes(face, 0, ppem) != 0) ThrowNoFont(file);
        // FreeType gives these metrics in 64ths of a pixel, and adding 63 before the shift rounds
        // up: 2400 becomes 38. The descender is negative below the baseline, hence the changed
        // sign.
        font->ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
        const int descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
        // At least one pixel row per mask row, so that no sub-sample row is left without pixels.
        font->cellHeight = std::max(kMaskRows, font->ascent + descent);
        font->file = file;
        font_ = std::move(font);
    }
    FT_Face face = font_->face.get();
    SubsampleInk coverage{};
    // A character that cannot be loaded or rendered counts as blank rather than as an error.
    if (FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_RENDER) != 0) return coverage;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.num_grays < 2) return coverage;
    // Ink per sub-sample, each pixel row given to the sub-sample row its centre falls in.
    std::array<unsigned, kMaskBits> ink{};
    std::array<unsigned, kMaskRows> rowPixels{};
    const int height = font_->cellHeight;
    // Counts how many pixel rows fall to each mask row, since the height need not divide evenly.
    // The ink loop below must use the same formula, or the averages would be wrong.
    for (int y = 0; y < height; ++y)
        ++rowPixels[static_cast<std::size_t>((2 * y + 1) * kMaskRows / (2 * height))];
    const int left = face->glyph->bitmap_left;
    // bitmap_top counts upwards from the baseline, while y counts down from the cell's top.
    const int top = font_->ascent - face->glyph->bitmap_top;
    for (unsigned by = 0; by < bitmap.rows; ++by) {
        const int y = top + static_cast<int>(by);
        // Ink that overhangs the cell is dropped, here and across, which also keeps the index in
        // range.
        if (y < 0 || y >= height) continue;
        const int sy = (2 * y + 1) * kMaskRows / (2 * height);
        const unsigned char* row = BitmapRow(bitmap, by);
        for (unsigned bx = 0; bx < bitmap.width; ++bx) {
            const int x = left + static_cast<int>(bx);
            if (x < 0 || x >= kCellWidth) continue;
            // Grey values are rescaled so that full ink is 255 whatever number of greys the bitmap
            // has.
            ink[static_cast<std::size_t>(sy * kSymbolGrid.x + x / kPixelsPerColumn)] +=
                row[bx] * 255u / static_cast<unsigned>(bitmap.num_grays - 1);
        }
    }
    for (int i = 0; i < kMaskBits; ++i) {
        // The divisor is the sub-sample's whole area, including pixels the bitmap does not reach:
        // 4 rows of 3 pixels with 6 fully inked give 1530 / 12 = 127.
        const unsigned pixels = rowPixels[static_cast<std::size_t>(i / kSymbolGrid.x)] *
                                static_cast<unsigned>(kPixelsPerColumn);
        coverage[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(
            pixels == 0 ? 0 : std::min(255u, ink[static_cast<std::size_t>(i)] / pixels));
    }
    return coverage;
}

}  // namespace tessaro
