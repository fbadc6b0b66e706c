// The cell font against the symbol geometry: every glyph is its symbol's shape, edge for edge.
#include <gtest/gtest.h>

#include "FontFaces.h"
#include "engine/Symbols.h"
#include "engine/fonts/CellFont.h"

namespace tessaro {
namespace {

// At 48 px per em a cell is 24 x 48 px and every part edge of every geometry (halves, thirds,
// quarters, eighths) lies within a fiftieth of a pixel of a whole pixel.
constexpr int kPixelsPerEm = 48;
constexpr int kCellWidth = 24;
constexpr int kCellHeight = 48;

bool Inked(std::uint8_t coverage) {
    return coverage >= 128;
}

// Filled parts: each pixel is ink exactly where its middle lies in an inked part, and no pixel
// is left half covered (an edge off the pixel grid or a seam inside the glyph would be).
void ExpectFilled(const test::CellPixels& cell, const SymbolParts& shape, char32_t code) {
    int mismatches = 0;
    int blurred = 0;
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            const int column = x * shape.columns / kCellWidth;
            const int row = y * shape.rows / kCellHeight;
            const std::uint8_t c = cell.At(x, y);
            mismatches += Inked(c) != shape.Inks(column, row);
            blurred += c > 8 && c < 247;
        }
    }
    EXPECT_EQ(mismatches, 0) << "U+" << std::hex << static_cast<unsigned>(code);
    EXPECT_EQ(blurred, 0) << "U+" << std::hex << static_cast<unsigned>(code);
}

// Dots: the middle of an inked part is ink, of a bare part not, and a part's corners never.
void ExpectDots(const test::CellPixels& cell, const SymbolParts& shape, char32_t code) {
    const int w = kCellWidth / shape.columns;
    const int h = kCellHeight / shape.rows;
    for (int row = 0; row < shape.rows; ++row) {
        for (int column = 0; column < shape.columns; ++column) {
            const int x = column * w;
            const int y = row * h;
            EXPECT_EQ(Inked(cell.At(x + w / 2, y + h / 2)), shape.Inks(column, row))
                << "U+" << std::hex << static_cast<unsigned>(code) << " part " << column << ","
                << row;
            EXPECT_EQ(cell.At(x, y) + cell.At(x + w - 1, y + h - 1), 0)
                << "U+" << std::hex << static_cast<unsigned>(code);
        }
    }
}

void ExpectShape(FT_Face face, char32_t code, const SymbolParts& shape) {
    const test::CellPixels cell = test::DrawInCell(face, code, kPixelsPerEm);
    ASSERT_EQ(cell.width, kCellWidth) << "U+" << std::hex << static_cast<unsigned>(code);
    ASSERT_EQ(cell.height, kCellHeight);
    EXPECT_FALSE(cell.inkOutside) << "U+" << std::hex << static_cast<unsigned>(code);
    if (shape.stroke == PartStroke::Dot) {
        ExpectDots(cell, shape, code);
    } else {
        ExpectFilled(cell, shape, code);
    }
}

TEST(CellFont, HasTheMetricsThatTileAPage) {
    test::MemoryFace font(fonts::CellFontBytes());
    ASSERT_TRUE(font);
    const FT_Face face = font.face.get();
    EXPECT_EQ(face->units_per_EM, fonts::kCellFontUnitsPerEm);
    EXPECT_EQ(face->ascender, fonts::kCellFontAscent);
    EXPECT_EQ(face->descender, -fonts::kCellFontDescent);
    EXPECT_EQ(face->height, fonts::kCellFontAscent + fonts::kCellFontDescent);
    EXPECT_EQ(face->max_advance_width, fonts::kCellFontAdvance);
    EXPECT_TRUE(FT_IS_FIXED_WIDTH(face));
    EXPECT_EQ(FT_Get_FSType_Flags(face), 0);
}

// Every symbol the engine draws with whole parts is in the font with the geometry's shape, so
// the font and the matcher cannot drift apart. The shades are the text font's to draw.
TEST(CellFont, DrawsEveryGeometricSymbolAsTheGeometrySays) {
    test::MemoryFace font(fonts::CellFontBytes());
    ASSERT_TRUE(font);
    int checked = 0;
    for (const SymbolGeometry& geometry : SymbolGeometries()) {
        if (geometry.name == "shade") continue;
        for (std::size_t i = 0; i < geometry.symbols.size(); ++i) {
            const char32_t code = geometry.symbols[i].code;
            const SymbolParts shape = *SymbolPartsOf(code);  // the first geometry's, as drawn
            ExpectShape(font.face.get(), code, shape);
            ++checked;
        }
    }
    EXPECT_GT(checked, 350);
}

// The font maps the engine's geometric symbols, the octants and their older characters, the
// space and nothing else (no shades, no letters).
TEST(CellFont, MapsTheMosaicCharactersAndNoOthers) {
    test::MemoryFace font(fonts::CellFontBytes());
    ASSERT_TRUE(font);
    const std::set<char32_t> codes = test::MappedCodes(font.face.get());
    EXPECT_EQ(codes.size(), 592u);
    for (const char32_t absent :
         {U'A', U'\u2591', U'\u2592', U'\u2593', U'\U0001FB3C', U'\U0001CDE6', U'\U0001FB8C'})
        EXPECT_EQ(codes.count(absent), 0u) << std::hex << static_cast<unsigned>(absent);
    for (const char32_t present : {U' ', U'\u2800', U'\u28FF', U'\U0001FB00', U'\U0001FB3B',
                                   U'\U0001CD00', U'\U0001CDE5', U'\U0001CEA0', U'\U0001FBE7'})
        EXPECT_EQ(codes.count(present), 1u) << std::hex << static_cast<unsigned>(present);
}

// The octants U+1CD00 to U+1CDE5 (Unicode 16): parts numbered 1 2 / 3 4 / 5 6 / 7 8 as text is
// read, their names listing the inked parts; patterns older characters draw keep those.
TEST(CellFont, DrawsTheOctantsTheirNamesList) {
    struct Case {
        char32_t code;
        const char* parts;
    };
    const Case cases[] = {
        {U'\U0001CD00', "3"},     {U'\U0001CD20', "146"},     {U'\U0001CD45', "157"},
        {U'\U0001CD98', "12468"}, {U'\U0001CDE5', "2345678"}, {U'\U0001CEA8', "1"},
        {U'\U0001CEAB', "2"},     {U'\U0001CEA3', "7"},       {U'\U0001CEA0', "8"},
        {U'\U0001FBE6', "35"},    {U'\U0001FBE7', "46"},      {U'\U0001FB82', "12"},
        {U'\u2586', "345678"},
    };
    test::MemoryFace font(fonts::CellFontBytes());
    ASSERT_TRUE(font);
    for (const Case& c : cases) {
        SymbolParts shape{2, 4, PartStroke::Fill, 255, 0};
        for (const char* d = c.parts; *d != '\0'; ++d)
            shape.parts |= std::uint64_t{1} << (*d - '1');
        ExpectShape(font.face.get(), c.code, shape);
    }
}

}  // namespace
}  // namespace tessaro
