/*
 * Turns characters of one font file into two forms for a cell of a given size: a grey coverage
 * bitmap and SVG path data. The constructor settles what both need: it opens the face, derives the
 * pixels per font unit across and down, and sets the face's character size from them. Coverage
 * lets FreeType render at that size and clips the result to the cell, while OutlinePath loads
 * plain font units and applies the same two scales itself, so both forms agree in size. Both load
 * into the face's one glyph slot, so each call replaces the glyph of the call before.
 */
#include "engine/documents/TextFace.h"

#include FT_ADVANCES_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/Error.h"
#include "base/Format.h"

namespace tessaro {
namespace {

[[noreturn]] void ThrowNoFont(const std::string& file) {
    throw Error(Format("No monospace font for the picture's characters (%s)",
                       file.empty() ? "fontconfig offers none" : file.c_str()),
                {ErrorReason::NoFont, file, 0, "monospace"});
}

// The advance of the font's digits, which a monospace font gives every character it means to
// line up; the widest advance where it has none.
FT_Pos AdvanceUnits(FT_Face face) {
    FT_Fixed advance = 0;
    const FT_UInt zero = FT_Get_Char_Index(face, '0');
    // Index 0 is the font's missing glyph, whose advance says nothing about digits.
    // FT_LOAD_NO_SCALE gives the advance in font units, which the constructor's scales are based
    // on.
    if (zero != 0 && FT_Get_Advance(face, zero, FT_LOAD_NO_SCALE, &advance) == 0 && advance > 0)
        return advance;
    // At least 1, because the constructor divides by it.
    return std::max<FT_Pos>(1, face->max_advance_width);
}

// A coordinate of path data: two decimals are a hundredth of a pixel, finer than any renderer
// places an edge; trailing zeros are dropped.
void AppendNumber(std::string& out, double value) {
    char text[32];
    // Two decimals are always printed, so the trim ends at the point at the latest: 12.50 becomes
    // 12.5, and 100.00 becomes 100 with its own zeros kept.
    int n = std::snprintf(text, sizeof text, "%.2f", value);
    while (n > 0 && text[n - 1] == '0') --n;
    if (n > 0 && text[n - 1] == '.') --n;
    // A tiny negative such as -0.001 prints as -0.00 and is trimmed to -0, which is written as 0.
    if (n == 2 && text[0] == '-' && text[1] == '0') {
        text[0] = '0';
        n = 1;
    }
    out.append(text, static_cast<std::size_t>(n));
}

// The state of one walk over an outline: the path so far, the pixels per font unit on each axis,
// and whether a contour has begun that still lacks its Z.
struct PathWriter {
    std::string d;
    double sx, sy;
    bool open = false;

    void Point(const FT_Vector* v) {
        AppendNumber(d, static_cast<double>(v->x) * sx);
        d += ' ';
        // Font units grow upwards from the baseline, SVG's y grows downwards.
        AppendNumber(d, -static_cast<double>(v->y) * sy);
    }
    void Command(char c, std::initializer_list<const FT_Vector*> points) {
        d += c;
        bool first = true;
        for (const FT_Vector* p : points) {
            if (!first) d += ' ';
            first = false;
            Point(p);
        }
    }
};

PathWriter& Writer(void* user) {
    return *static_cast<PathWriter*>(user);
}

// FreeType walks the outline through these in the struct's order: move, line, quadratic curve,
// cubic curve. Returning 0 lets the walk go on; the two zeros at the end leave the coordinates
// unshifted.
const FT_Outline_Funcs kPathFuncs = {
    [](const FT_Vector* to, void* user) {
        PathWriter& w = Writer(user);
        // FreeType does not announce the end of a contour, so each move closes the one before it
        // and OutlinePath closes the last.
        if (w.open) w.d += 'Z';
        w.open = true;
        w.Command('M', {to});
        return 0;
    },
    [](const FT_Vector* to, void* user) {
        Writer(user).Command('L', {to});
        return 0;
    },
    [](const FT_Vector* control, const FT_Vector* to, void* user) {
        Writer(user).Command('Q', {control, to});
        return 0;
    },
    [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
        Writer(user).Command('C', {c1, c2, to});
        return 0;
    },
    0,
    0,
};

}  // namespace

int BaselineOf(const ExportCell& cell) {
    // Adding half the divisor rounds to the nearest pixel in whole numbers: at 12 of 16, a height
    // of 17 gives (408 + 16) / 32 = 13 for 12.75.
    return (2 * PageCell::kBaseline * cell.height + PageCell::kHeight) / (2 * PageCell::kHeight);
}

TextFace::TextFace(const TextFontFile& font, const ExportCell& cell)
    : cell_(cell), baseline_(BaselineOf(cell)) {
    // The path alone decides: without one, the given face index is dropped too.
    const TextFontFile chosen = font.path.empty() ? MatchedTextFont() : font;
    file_ = chosen.path;
    faceIndex_ = chosen.faceIndex;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) throw ResourceError();
    // Owned at once, so a later throw frees it. face_ is declared after library_ and therefore
    // destroyed first, as a face must not outlive its library.
    library_.reset(library);
    FT_Face face = nullptr;
    if (file_.empty() || FT_New_Face(library, file_.c_str(), faceIndex_, &face) != 0)
        ThrowNoFont(file_);
    face_.reset(face);
    if (!FT_IS_SCALABLE(face)) ThrowNoFont(file_);
    // The advance is the cell's width; down, the em keeps the share of the cell it has on the
    // page, so a cell of another shape stretches its glyph as it stretches the picture.
    scaleX_ = static_cast<double>(cell.width) / static_cast<double>(AdvanceUnits(face));
    // The cell's width cancels out, leaving height · kWidth / (kHeight · advance): only the height
    // stretches the glyph downwards.
    scaleY_ = scaleX_ * (static_cast<double>(cell.height) * PageCell::kWidth) /
              (static_cast<double>(cell.width) * PageCell::kHeight);
    const auto size = [&](double scale) {
        // The size is in 64ths of a point, and at 72 dpi a point is a pixel: a scale of 1/64 with
        // 2048 units per em is 32 pixels, passed as 2048.
        return static_cast<FT_F26Dot6>(std::lround(scale * face->units_per_EM * 64.0));
    };
    if (FT_Set_Char_Size(face, size(scaleX_), size(scaleY_), 72, 72) != 0) ThrowNoFont(file_);
}

std::vector<std::uint8_t> TextFace::Coverage(char32_t code) {
    const auto width = static_cast<std::size_t>(cell_.width);
    std::vector<std::uint8_t> ink(width * static_cast<std::size_t>(cell_.height), 0);
    FT_Face face = face_.get();
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
        return ink;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    // The loop below reads one grey byte per pixel, and fewer than two levels would make its
    // divisor 0.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.num_grays < 2) return ink;
    const int left = face->glyph->bitmap_left;
    // bitmap_top counts upwards from the baseline: with the baseline at 12 and a top of 10, the
    // bitmap starts in row 2.
    const int top = baseline_ - face->glyph->bitmap_top;
    const auto grays = static_cast<unsigned>(bitmap.num_grays - 1);
    for (unsigned by = 0; by < bitmap.rows; ++by) {
        const int y = top + static_cast<int>(by);
        if (y < 0 || y >= cell_.height) continue;
        const unsigned char* row = BitmapRow(bitmap, by);
        for (unsigned bx = 0; bx < bitmap.width; ++bx) {
            const int x = left + static_cast<int>(bx);
            if (x < 0 || x >= cell_.width) continue;
            // Stretches the font's grey levels to 0..255, rounded; with 256 levels the value stays
            // as it is.
            ink[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>((row[bx] * 255u + grays / 2) / grays);
        }
    }
    return ink;
}

std::string TextFace::OutlinePath(char32_t code) {
    FT_Face face = face_.get();
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0 ||
        FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) !=
            0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return {};
    PathWriter writer{{}, scaleX_, scaleY_};
    if (FT_Outline_Decompose(&face->glyph->outline, &kPathFuncs, &writer) != 0) return {};
    // A glyph without contours never sets open, so a space gives an empty string and not a lone Z.
    if (writer.open) writer.d += 'Z';
    return writer.d;
}

}  // namespace tessaro
