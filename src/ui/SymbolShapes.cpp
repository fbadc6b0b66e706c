#include "ui/SymbolShapes.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/Engine.h"

namespace tessaro {
namespace {

// A rectangle of the cell in fractions of its width and height, [left, right) × [top, bottom).
struct Box {
    double left, top, right, bottom;
};

void FillBox(ShapeTexels& texels, Box box, std::uint8_t ink) {
    const auto column = [](double f) { return static_cast<int>(std::lround(f * kShapeColumns)); };
    const auto row = [](double f) { return static_cast<int>(std::lround(f * kShapeRows)); };
    for (int y = row(box.top); y < row(box.bottom); ++y) {
        for (int x = column(box.left); x < column(box.right); ++x) {
            texels[static_cast<std::size_t>(y * kShapeColumns + x)] = ink;
        }
    }
}

// Each grid the symbols are drawn on divides the texels, so every edge falls between texels.
void FillParts(ShapeTexels& texels, const SymbolParts& shape) {
    for (const PartRectangle& r : RectanglesOf(shape)) {
        FillBox(
            texels,
            {static_cast<double>(r.left) / shape.columns, static_cast<double>(r.top) / shape.rows,
             static_cast<double>(r.right) / shape.columns,
             static_cast<double>(r.bottom) / shape.rows},
            shape.ink);
    }
}

// Each dot is a disc in the middle of its part, its edge smoothed by counting 4 × 4 points per
// texel. A page's cell is about twice as tall as wide, so a texel is a third taller than wide,
// and the disc is measured in the width's units to stay round.
void FillDots(ShapeTexels& texels, const SymbolParts& shape) {
    // In texels: for braille's 16 × 12 parts, a little below half a part's width, so
    // neighbouring dots stay apart as they do in a font.
    constexpr double kRadius = 5.0;
    constexpr double kTexelAspect = 2.0 * kShapeColumns / kShapeRows;
    for (const PartRectangle& dot : RectanglesOf(shape)) {
        const double cx = (dot.left + 0.5) * kShapeColumns / shape.columns;
        const double cy = (dot.top + 0.5) * kShapeRows / shape.rows;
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
                texel = static_cast<std::uint8_t>(std::max<int>(texel, inside * shape.ink / 16));
            }
        }
    }
}

}  // namespace

std::optional<SymbolShape> ShapeOfSymbol(char32_t symbol) {
    // ASCII, the space among it, is the page font's to draw.
    if (symbol < 128) return std::nullopt;
    const std::optional<SymbolParts> parts = SymbolPartsOf(symbol);
    if (!parts) return std::nullopt;
    SymbolShape shape;
    if (parts->stroke == PartStroke::Dot) {
        FillDots(shape.texels, *parts);
    } else {
        FillParts(shape.texels, *parts);
    }
    const unsigned long total = std::accumulate(shape.texels.begin(), shape.texels.end(), 0ul);
    shape.meanCover =
        static_cast<std::uint8_t>((total + shape.texels.size() / 2) / shape.texels.size());
    return shape;
}

}  // namespace tessaro
