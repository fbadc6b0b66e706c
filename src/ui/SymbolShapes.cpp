#include "ui/SymbolShapes.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tessaro {
namespace {

// A rectangle of the cell in fractions of its width and height, [left, right) × [top, bottom).
struct Box {
    double left, top, right, bottom;
};

void FillBox(ShapeTexels& texels, Box box) {
    const auto column = [](double f) { return static_cast<int>(std::lround(f * kShapeColumns)); };
    const auto row = [](double f) { return static_cast<int>(std::lround(f * kShapeRows)); };
    for (int y = row(box.top); y < row(box.bottom); ++y) {
        for (int x = column(box.left); x < column(box.right); ++x) {
            texels[static_cast<std::size_t>(y * kShapeColumns + x)] = 255;
        }
    }
}

// Quadrant bits: 1 upper left, 2 upper right, 4 lower left, 8 lower right.
void FillQuadrants(ShapeTexels& texels, unsigned bits) {
    for (int q = 0; q < 4; ++q) {
        if ((bits >> q & 1u) == 0) continue;
        const double left = q % 2 * 0.5;
        const double top = q / 2 * 0.5;
        FillBox(texels, {left, top, left + 0.5, top + 0.5});
    }
}

// Sextant bits, as Unicode numbers the cells: bit 0 upper left, 1 upper right, 2 middle left,
// 3 middle right, 4 lower left, 5 lower right.
void FillSextants(ShapeTexels& texels, unsigned bits) {
    for (int s = 0; s < 6; ++s) {
        if ((bits >> s & 1u) == 0) continue;
        const double left = s % 2 * 0.5;
        const double top = s / 2 / 3.0;
        FillBox(texels, {left, top, left + 0.5, top + 1.0 / 3.0});
    }
}

// Braille dots 1 to 8 are bits 0 to 7: dots 1, 2, 3 and 7 down the left column, 4, 5, 6 and 8
// down the right. Each dot is a disc in its quarter of a half of the cell, its edge smoothed by
// counting 4 × 4 points per texel. A page's cell is about twice as tall as wide, so a texel is a
// third taller than wide, and the disc is measured in the width's units to stay round.
void FillBraille(ShapeTexels& texels, unsigned bits) {
    constexpr int kColumnOf[8] = {0, 0, 0, 1, 1, 1, 0, 1};
    constexpr int kRowOf[8] = {0, 1, 2, 0, 1, 2, 3, 3};
    // In texels: a dot's centre in its 16 × 12 area, and a radius a little below half the area's
    // width, so neighbouring dots stay apart as they do in a font.
    constexpr double kRadius = 5.0;
    constexpr double kTexelAspect = 2.0 * kShapeColumns / kShapeRows;
    for (int dot = 0; dot < 8; ++dot) {
        if ((bits >> dot & 1u) == 0) continue;
        const double cx = (kColumnOf[dot] + 0.5) * kShapeColumns / 2.0;
        const double cy = (kRowOf[dot] + 0.5) * kShapeRows / 4.0;
        for (int y = 0; y < kShapeRows; ++y) {
            for (int x = 0; x < kShapeColumns; ++x) {
                int inside = 0;
                for (int sy = 0; sy < 4; ++sy) {
                    for (int sx = 0; sx < 4; ++sx) {
                        const double dx = x + (sx + 0.5) / 4.0 - cx;
                        const double dy = (y + (sy + 0.5) / 4.0 - cy) * kTexelAspect;
                        inside += dx * dx + dy * dy <= kRadius * kRadius;
                    }
                }
                auto& texel = texels[static_cast<std::size_t>(y * kShapeColumns + x)];
                texel = static_cast<std::uint8_t>(std::max<int>(texel, inside * 255 / 16));
            }
        }
    }
}

// U+2580 to U+259F.
void FillBlockElement(ShapeTexels& texels, char32_t symbol) {
    constexpr unsigned kQuadrants[10] = {4,         8,         1, 1 | 4 | 8, 1 | 8,
                                         1 | 2 | 4, 1 | 2 | 8, 2, 2 | 4,     2 | 4 | 8};
    const unsigned k = static_cast<unsigned>(symbol - U'\u2580');
    if (k == 0) {
        FillBox(texels, {0, 0, 1, 0.5});  // upper half
    } else if (k <= 8) {
        FillBox(texels, {0, 1 - k / 8.0, 1, 1});  // lower eighths, up to the full block
    } else if (k <= 0xF) {
        FillBox(texels, {0, 0, (16 - k) / 8.0, 1});  // left seven eighths down to one eighth
    } else if (k == 0x10) {
        FillBox(texels, {0.5, 0, 1, 1});  // right half
    } else if (k <= 0x13) {
        // Light, medium and dark shade: a quarter, half and three quarters of the ink, evenly.
        constexpr std::uint8_t kShades[3] = {64, 128, 191};
        texels.fill(kShades[k - 0x11]);
    } else if (k == 0x14) {
        FillBox(texels, {0, 0, 1, 1 / 8.0});  // upper one eighth
    } else if (k == 0x15) {
        FillBox(texels, {7 / 8.0, 0, 1, 1});  // right one eighth
    } else {
        FillQuadrants(texels, kQuadrants[k - 0x16]);
    }
}

// U+1FB82 to U+1FB86: upper quarter, 3/8, 5/8, 3/4, 7/8; U+1FB87 to U+1FB8B the same widths at
// the right.
void FillLegacyEighths(ShapeTexels& texels, char32_t symbol) {
    constexpr int kEighths[5] = {2, 3, 5, 6, 7};
    const unsigned k = static_cast<unsigned>(symbol - U'\U0001FB82');
    const double part = kEighths[k % 5] / 8.0;
    if (k < 5) {
        FillBox(texels, {0, 0, 1, part});
    } else {
        FillBox(texels, {1 - part, 0, 1, 1});
    }
}

// U+1FB00 to U+1FB3B hold the 64 sextant patterns but the four that other characters already
// draw: none (space), all (full block), and the left and right columns (the half blocks). In
// pattern order, so the missing left (21) and right (42) columns shift the rest.
unsigned SextantBits(char32_t symbol) {
    unsigned pattern = static_cast<unsigned>(symbol - U'\U0001FB00') + 1;
    if (pattern >= 21) ++pattern;
    if (pattern >= 42) ++pattern;
    return pattern;
}

}  // namespace

std::optional<SymbolShape> ShapeOfSymbol(char32_t symbol) {
    SymbolShape shape;
    if (symbol >= U'\u2580' && symbol <= U'\u259F') {
        FillBlockElement(shape.texels, symbol);
    } else if (symbol >= U'\U0001FB00' && symbol <= U'\U0001FB3B') {
        FillSextants(shape.texels, SextantBits(symbol));
    } else if (symbol >= U'\U0001FB82' && symbol <= U'\U0001FB8B') {
        FillLegacyEighths(shape.texels, symbol);
    } else if (symbol >= U'\u2800' && symbol <= U'\u28FF') {
        FillBraille(shape.texels, static_cast<unsigned>(symbol - U'\u2800'));
    } else {
        return std::nullopt;
    }
    const unsigned long total = std::accumulate(shape.texels.begin(), shape.texels.end(), 0ul);
    shape.meanCover =
        static_cast<std::uint8_t>((total + shape.texels.size() / 2) / shape.texels.size());
    return shape;
}

}  // namespace tessaro
