// The cell font where a page draws it, 16 px per em in a cell of 8 x 16 px: every glyph of every
// geometry covers each pixel by the share of it that the geometry's rectangles cover (thirds of
// the cell fall inside pixels at this size, so this is coverage, not ink or none), and every
// braille dot is a disc of the preview's size in the middle of its part.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "FontFaces.h"
#include "engine/Documents.h"
#include "engine/Symbols.h"
#include "engine/fonts/CellFont.h"

namespace tessaro {
namespace {

constexpr int kWidth = PageCell::kWidth;
constexpr int kHeight = PageCell::kHeight;
// FreeType's coverage is exact to a 64th of a pixel, and the font's edges to half a unit of 2048.
constexpr int kCoverageTolerance = 6;
// The preview draws a dot with a radius of 5/16 of its part's width (ui/SymbolShapes.cpp); the
// font's dot is a 16-gon of that radius, 2.5 % smaller than the disc.
constexpr double kDotRadius = 5.0 / 16;

std::string Hex(char32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
    return text;
}

double Overlap(double a0, double a1, double b0, double b1) {
    return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}

// What share of pixel (x, y) the shape's rectangles cover, 0 to 255.
double ExpectedCoverage(const SymbolParts& shape, int x, int y) {
    double area = 0;
    for (const PartRectangle& r : RectanglesOf(shape)) {
        area += Overlap(x, x + 1, kWidth * r.left / double(shape.columns),
                        kWidth * r.right / double(shape.columns)) *
                Overlap(y, y + 1, kHeight * r.top / double(shape.rows),
                        kHeight * r.bottom / double(shape.rows));
    }
    return area * 255;
}

void ExpectFilled(const test::CellPixels& cell, const SymbolParts& shape, char32_t code) {
    int off = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            off += std::abs(cell.At(x, y) - ExpectedCoverage(shape, x, y)) > kCoverageTolerance;
    EXPECT_EQ(off, 0) << Hex(code) << ": pixels whose coverage is not the geometry's";
}

// Each part: ink only where a dot is raised, and then as much as the disc and centred in it.
void ExpectDots(const test::CellPixels& cell, const SymbolParts& shape, char32_t code) {
    const int w = kWidth / shape.columns;
    const int h = kHeight / shape.rows;
    const double disc = 3.0614675 * (kDotRadius * w) * (kDotRadius * w);  // the 16-gon's area
    for (int row = 0; row < shape.rows; ++row) {
        for (int column = 0; column < shape.columns; ++column) {
            double ink = 0, sumX = 0, sumY = 0;
            for (int y = row * h; y < (row + 1) * h; ++y) {
                for (int x = column * w; x < (column + 1) * w; ++x) {
                    const double c = cell.At(x, y) / 255.0;
                    ink += c;
                    sumX += c * (x + 0.5);
                    sumY += c * (y + 0.5);
                }
            }
            const std::string where =
                Hex(code) + " part " + std::to_string(column) + "," + std::to_string(row);
            if (!shape.Inks(column, row)) {
                EXPECT_EQ(ink, 0) << where;
                continue;
            }
            EXPECT_NEAR(ink, disc, 0.05 * disc) << where;
            EXPECT_NEAR(sumX / ink, (column + 0.5) * w, 0.05) << where;
            EXPECT_NEAR(sumY / ink, (row + 0.5) * h, 0.05) << where;
        }
    }
}

TEST(CellFontAtPageSize, DrawsEveryGeometricSymbolAsTheGeometrySays) {
    test::MemoryFace font(fonts::CellFontBytes());
    ASSERT_TRUE(font);
    int checked = 0;
    for (const SymbolGeometry& geometry : SymbolGeometries()) {
        if (geometry.name == "shade") continue;  // the text font's to draw
        for (const GeometrySymbol& symbol : geometry.symbols) {
            const SymbolParts shape = *geometry.PartsOf(symbol.code);
            const test::CellPixels cell = test::DrawInCell(font.face.get(), symbol.code, kHeight);
            ASSERT_EQ(cell.width, kWidth) << Hex(symbol.code);
            ASSERT_EQ(cell.height, kHeight) << Hex(symbol.code);
            EXPECT_FALSE(cell.inkOutside) << Hex(symbol.code);
            if (shape.stroke == PartStroke::Dot) {
                ExpectDots(cell, shape, symbol.code);
            } else {
                ExpectFilled(cell, shape, symbol.code);
            }
            ++checked;
        }
    }
    EXPECT_EQ(checked, 15 + 16 + 64 + 256 + 256 + 15);
}

}  // namespace
}  // namespace tessaro
