#pragma once
// The two fonts a styled page carries, as WOFF2: the text font's characters from the very font
// file the matcher measured, rescaled onto the cell grid, and the mosaic characters from the
// cell font. Where they come from (fontconfig's choice) and any cache of the result are the
// caller's: this only turns bytes into bytes.

#include <cstdint>
#include <span>
#include <vector>

namespace tessaro::fonts {

// What became of the text font.
enum class TextFontOutcome {
    Embedded,        // PageFonts::text holds it
    LicenceForbids,  // its fsType forbids embedding a subset: the page names the font instead
    NotTrueType,     // CFF outlines, which are not rescaled: the page names the font instead
};

struct PageFonts {
    std::vector<std::uint8_t> text;  // WOFF2; empty unless Embedded
    TextFontOutcome textOutcome = TextFontOutcome::Embedded;
    std::vector<std::uint8_t> cells;  // WOFF2 of the cell font's characters the page shows
};

// Whether the cell font has a glyph for code (the space included).
bool CellFontDraws(char32_t code);

// The cell font's part of a page that shows these characters: its mosaic characters and the
// space. The page carries it whatever becomes of the text font.
std::vector<std::uint8_t> CellFontFor(std::span<const char32_t> codes);

// The fonts for a page that shows these characters: those the cell font draws from the cell
// font, every other from face faceIndex of textFont (the space from both). Raises Error
// (ErrorReason::FontUnusable) when textFont is no font FreeType and HarfBuzz can read.
PageFonts PageFontsFor(std::span<const std::uint8_t> textFont, unsigned faceIndex,
                       std::span<const char32_t> codes);

}  // namespace tessaro::fonts
