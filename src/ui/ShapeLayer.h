#pragma once

#include <QImage>
#include <QRgb>
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "engine/Engine.h"
#include "ui/SymbolShapes.h"

namespace tessaro {

// The colours a cell that names none is painted in: a page's text colour, and its white.
inline Pixel PaintedForeground(const Cell& cell) {
    return cell.foregroundSet ? cell.foreground : DefaultColoursOn(Backdrop::Light).ink;
}
inline Pixel PaintedBackground(const Cell& cell) {
    return cell.backgroundSet ? cell.background : DefaultColoursOn(Backdrop::Light).background;
}

// The part of a page of styled cells that is no text: each cell's background, and over it the
// geometric symbols (blocks, quadrants, sextants, braille) as shapes in the cell's foreground.
// It is worked out pixel by pixel for the visible part only, so a paint costs the same at every
// zoom: a whole page fitted into the view is no dearer than a close-up.
class ShapeLayer {
  public:
    // How much of a cell each ASCII character's glyph inks, 0 to 255: a cell too small to show
    // its glyph blends its colours by this.
    using AsciiInk = std::array<std::uint8_t, 128>;

    // Takes the cells' colours and shapes. Raises ResourceError when memory runs out.
    void Set(const CellGrid& cells, const AsciiInk& asciiInk);
    void Clear();

    // Fills `target` (device pixels) with the page seen from `left`, `top` (page pixels at zoom 1,
    // the target's top left corner) at `step` page pixels per device pixel, cells being
    // `cellWidth` × `lineHeight` page pixels. Outside the page it is white, as a page is.
    // Where a cell is under two device pixels its shape cannot show: several samples per pixel
    // then blend each cell's colours by how much of it the shape, or the ASCII glyph, inks.
    void Render(QImage& target, double left, double top, double step, double cellWidth,
                double lineHeight) const;

    // Whether cells of this size in device pixels show their shapes, and glyphs are worth
    // drawing; below it each cell is its blended colour.
    static bool ShowsDetail(double step, double cellWidth, double lineHeight) {
        return std::min(cellWidth, lineHeight) / step >= 2;
    }

    // Whether the cell's symbol is one this layer draws.
    bool DrawsShape(int column, int row) const { return shapeOf_[Index(column, row)] != kNoShape; }

  private:
    static constexpr std::uint16_t kNoShape = 0xFFFF;

    std::size_t Index(int column, int row) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
               static_cast<std::size_t>(column);
    }
    QRgb Detailed(std::size_t cell, int texel) const;

    int columns_ = 0;
    int rows_ = 0;
    std::vector<QRgb> backgrounds_;
    std::vector<QRgb> foregrounds_;
    std::vector<QRgb> means_;             // each cell's colours blended by its shape's ink
    std::vector<std::uint16_t> shapeOf_;  // index into shapes_, kNoShape for none
    std::vector<SymbolShape> shapes_;
};

}  // namespace tessaro
