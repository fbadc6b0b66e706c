#pragma once
// Reading the fonts the tests make back through FreeType: what a face maps and how a glyph
// looks in a cell.

#include <cstdint>
#include <set>
#include <span>
#include <vector>

#include "engine/FreeTypeHandles.h"

namespace tessaro::test {

// One FreeType library and a face read from bytes that must outlive it.
struct MemoryFace {
    LibraryPtr library;
    FacePtr face;

    explicit MemoryFace(std::span<const std::uint8_t> bytes);
    explicit operator bool() const { return face != nullptr; }
};

// Every code point the face's Unicode cmap maps.
std::set<char32_t> MappedCodes(FT_Face face);

// Glyph of code drawn smoothed, without hinting, at pixelsPerEm into a cell one advance wide
// and ascender + descender high (row 0 at the ascender): coverage 0 to 255 a pixel, row by row.
// Empty when the face does not map code.
struct CellPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;
    bool inkOutside = false;  // some of the glyph falls outside the cell

    std::uint8_t At(int x, int y) const {
        return coverage[static_cast<std::size_t>(y * width + x)];
    }
};
CellPixels DrawInCell(FT_Face face, char32_t code, int pixelsPerEm);

// Every code point a WOFF2 font maps, read back through libwoff2's decoder; empty when the bytes
// do not decode.
std::set<char32_t> MappedByWoff2(const std::vector<std::uint8_t>& woff2);

// The font with its OS/2 fsType (the licence bits) replaced.
std::vector<std::uint8_t> WithFsType(const std::vector<std::uint8_t>& font, std::uint16_t fsType);

}  // namespace tessaro::test
