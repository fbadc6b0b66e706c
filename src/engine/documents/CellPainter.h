#pragma once
// Paints lines of cells as pixels, the one drawing both picture writers share: the PNG writer
// takes its rows, and the SVG writer the same geometry. Internal to the engine.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Documents.h"
#include "engine/documents/TextFace.h"

namespace tessaro {

// A picture of columns × lines cells at this cell size, checked against kMaxPicturePixels
// before anything is allocated for it: Error (PictureTooLarge) when it is beyond it.
struct PictureExtent {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};
PictureExtent ExtentOf(const CellLines& lines, const ExportCell& cell);

// Where a rectangle of a shape's parts lies in a cell of this size, in whole pixels: edges at
// round(width · k / columns) and round(height · k / rows), so that neighbouring parts and
// neighbouring cells meet without a gap or an overlap.
int PartEdge(int cellSize, int k, int parts);

// The radius of a braille dot in pixels and its centre's place, as the window's preview draws
// them: a little below half a part's width, round in pixels whatever the cell's shape.
double DotRadius(const ExportCell& cell, const SymbolParts& shape);

// How much of each pixel of a cell a geometric symbol inks, 0 to 255, row by row: filled parts
// exactly (255 or the shade's ink), dots as discs with smoothed edges. Empty for a character
// that is no geometric symbol.
std::vector<std::uint8_t> ShapeCoverage(char32_t code, const ExportCell& cell);

// Paints lines of cells into RGB rows.
class CellPainter {
  public:
    explicit CellPainter(const PicturePage& page);

    // Paints `columns` cells into cell.height rows of 3 · columns · cell.width bytes each,
    // `stride` bytes apart.
    void PaintLine(const Cell* cells, std::size_t columns, std::uint8_t* rows, std::size_t stride);

  private:
    // One cell's ink, 0 to 255 per pixel, cell.width × cell.height; null for none (the space).
    const std::vector<std::uint8_t>* InkOf(char32_t code);

    PicturePage page_;
    DefaultColours defaults_;
    std::unique_ptr<TextFace> text_;  // opened at the first character the font draws
    std::unordered_map<char32_t, std::vector<std::uint8_t>> ink_;
};

}  // namespace tessaro
