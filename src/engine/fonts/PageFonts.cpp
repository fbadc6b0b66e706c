/*
 * Splits a page's characters between two fonts and returns each as a WOFF2 subset. The cell font
 * takes what its character map covers and the text font the rest, with a space going to both. The
 * cell part is built first, so it is there even when the text font's licence or outline format
 * ends the work early. Text then passes through subsetting, rescaling and compression, in that
 * order.
 */
#include "engine/fonts/PageFonts.h"

#include <algorithm>

#include "base/Error.h"
#include "engine/FreeTypeHandles.h"
#include "engine/fonts/CellFont.h"
#include "engine/fonts/EmbeddingLicence.h"
#include "engine/fonts/FontSubset.h"
#include "engine/fonts/GlyfRescale.h"
#include "engine/fonts/Sfnt.h"
#include "engine/fonts/Woff2Writer.h"

namespace tessaro::fonts {
namespace {

// The fsType of the face, through FreeType, which also proves the bytes a font.
std::uint16_t FsTypeOf(std::span<const std::uint8_t> font, unsigned faceIndex) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) throw ResourceError();
    // Declared before the face's owner, so the face is closed first and the library last.
    const LibraryPtr ownedLibrary(library);
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, font.data(), static_cast<FT_Long>(font.size()),
                           static_cast<FT_Long>(faceIndex), &face) != 0)
        throw Error("Font file cannot be read", {ErrorReason::FontUnusable, {}, 0, {}});
    const FacePtr ownedFace(face);
    return FT_Get_FSType_Flags(face);
}

}  // namespace

// One face read once, kept for the program.
bool CellFontDraws(char32_t code) {
    // Filled on the first call and shared by later ones; if filling throws, the next call tries
    // again.
    static const std::vector<char32_t> drawn = [] {
        std::vector<char32_t> codes;
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0) throw ResourceError();
        const LibraryPtr ownedLibrary(library);
        const std::span<const std::uint8_t> bytes = CellFontBytes();
        FT_Face face = nullptr;
        if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0,
                               &face) != 0)
            throw ResourceError();
        const FacePtr ownedFace(face);
        FT_UInt index = 0;
        for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0;
             c = FT_Get_Next_Char(face, c, &index))
            codes.push_back(static_cast<char32_t>(c));
        return codes;
    }();
    return std::binary_search(drawn.begin(), drawn.end(), code);  // the cmap's order: rising
}

std::vector<std::uint8_t> CellFontFor(std::span<const char32_t> codes) {
    std::vector<char32_t> cells;
    for (const char32_t code : codes)
        if (code == U' ' || CellFontDraws(code)) cells.push_back(code);
    return Woff2Of(SubsetFont(CellFontBytes(), 0, cells));
}

PageFonts PageFontsFor(std::span<const std::uint8_t> textFont, unsigned faceIndex,
                       std::span<const char32_t> codes) {
    // If the cell font draws U+2588 but not A, the codes space, A, U+2588 give text the space and
    // A, and cells the space and U+2588.
    std::vector<char32_t> text;
    for (const char32_t code : codes)
        if (code == U' ' || !CellFontDraws(code)) text.push_back(code);
    PageFonts fonts;
    fonts.cells = CellFontFor(codes);
    if (!MayEmbedSubset(FsTypeOf(textFont, faceIndex))) {
        fonts.textOutcome = TextFontOutcome::LicenceForbids;
        return fonts;
    }
    const std::vector<std::uint8_t> subset = SubsetFont(textFont, faceIndex, text);
    // RescaleToCellGrid raises an error for a font without glyf, so such a font leaves here with
    // an outcome instead.
    if (ReadSfnt(subset).Table("glyf").empty()) {
        fonts.textOutcome = TextFontOutcome::NotTrueType;
        return fonts;
    }
    fonts.text = Woff2Of(RescaleToCellGrid(subset));
    return fonts;
}

}  // namespace tessaro::fonts
