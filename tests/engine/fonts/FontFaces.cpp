/*
 * Opens fonts from memory with FreeType so that tests can compare code points and pixels. The
 * WOFF2 reader first decodes to plain sfnt bytes, then goes through the same face and cmap walk as
 * any other font. Failures come back as a null face, an empty set or an empty cell, so callers
 * check for those.
 */
#include "FontFaces.h"

#include <woff2/decode.h>
#include <woff2/output.h>

#include <string>

#include "engine/fonts/Sfnt.h"

namespace tessaro::test {

MemoryFace::MemoryFace(std::span<const std::uint8_t> bytes) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return;
    library.reset(lib);
    FT_Face f = nullptr;
    if (FT_New_Memory_Face(lib, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &f) == 0)
        face.reset(f);
}

// The walk ends on glyph index 0, which FreeType sets once no mapped character is left; the code
// itself is no end mark.
std::set<char32_t> MappedCodes(FT_Face face) {
    std::set<char32_t> codes;
    FT_UInt index = 0;
    for (FT_ULong code = FT_Get_First_Char(face, &index); index != 0;
         code = FT_Get_Next_Char(face, code, &index))
        codes.insert(static_cast<char32_t>(code));
    return codes;
}

CellPixels DrawInCell(FT_Face face, char32_t code, int pixelsPerEm) {
    CellPixels cell;
    const FT_UInt index = FT_Get_Char_Index(face, code);
    // Glyph 0 is .notdef: stopping here keeps its box from passing for the character's own
    // drawing.
    if (index == 0 || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelsPerEm)) != 0 ||
        FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
        return cell;
    const FT_GlyphSlot slot = face->glyph;
    const long unitsPerEm = face->units_per_EM;
    const int ascent = static_cast<int>(face->ascender * pixelsPerEm / unitsPerEm);
    // The advance is in 64ths of a pixel: 512 >> 6 gives 8.
    cell.width = static_cast<int>(slot->advance.x >> 6);
    cell.height = static_cast<int>((face->ascender - face->descender) * pixelsPerEm / unitsPerEm);
    cell.coverage.assign(static_cast<std::size_t>(cell.width * cell.height), 0);
    const FT_Bitmap& bitmap = slot->bitmap;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        // bitmap_top counts up from the baseline while y counts down from the ascender: ascent 12
        // and top 10 put the first row at y 2.
        const int y = ascent - slot->bitmap_top + static_cast<int>(row);
        const unsigned char* pixels = BitmapRow(bitmap, row);
        for (unsigned column = 0; column < bitmap.width; ++column) {
            const int x = slot->bitmap_left + static_cast<int>(column);
            if (x < 0 || y < 0 || x >= cell.width || y >= cell.height) {
                // Blank bitmap pixels beyond the cell do not count as ink.
                cell.inkOutside = cell.inkOutside || pixels[column] != 0;
                continue;
            }
            cell.coverage[static_cast<std::size_t>(y * cell.width + x)] = pixels[column];
        }
    }
    return cell;
}

std::set<char32_t> MappedByWoff2(const std::vector<std::uint8_t>& woff2) {
    std::string out;
    woff2::WOFF2StringOut sink(&out);
    if (!woff2::ConvertWOFF2ToTTF(woff2.data(), woff2.size(), &sink)) return {};
    const std::vector<std::uint8_t> sfnt(out.begin(), out.end());
    MemoryFace face(sfnt);
    return face ? MappedCodes(face.face.get()) : std::set<char32_t>{};
}

std::vector<std::uint8_t> WithFsType(const std::vector<std::uint8_t>& font, std::uint16_t fsType) {
    const fonts::Sfnt sfnt = fonts::ReadSfnt(font);
    std::vector<fonts::OwnedTable> tables;
    for (const fonts::SfntTable& t : sfnt.tables) {
        tables.push_back({std::string(t.tag), {t.data.begin(), t.data.end()}});
        // fsType follows four 16-bit fields in OS/2, hence offset 8; a font without that table
        // gets no licence bits.
        if (t.tag == "OS/2") fonts::Set16(tables.back().data, 8, fsType);
    }
    return fonts::WriteSfnt(sfnt.version, std::move(tables));
}

}  // namespace tessaro::test
