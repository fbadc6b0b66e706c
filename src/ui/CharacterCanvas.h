#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRawFont>
#include <QSize>
#include <QSizeF>
#include <array>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/Engine.h"
#include "ui/ShapeLayer.h"

class QPainter;

namespace tessaro {

// The font a page's text is set in. The page names none: its rows stand in <pre><code>, which a
// browser sets in its default monospace font, 13 pixels high unless the user changed it.
QFont PageFont();

// Paints the lines of a page as a browser shows them: each run in its colour on white, in a
// monospace font, scaled by a zoom factor. Kept apart from any widget so a benchmark can time it.
//
// Each line is prepared once as glyph indexes; every line shares one table of glyph positions,
// the font being monospace. A paint draws each visible line's visible columns as one glyph run
// with a pen textured by a small image holding every character's colour, so a row of a thousand
// single-pixel runs costs one call, not a thousand.
//
// A page of styled cells (a symbol style) is painted in two layers: the backgrounds and the
// geometric symbols as shapes (ShapeLayer), then the symbols a font draws, ASCII above all, as
// glyph runs in their cells' foregrounds, as for a plain page.
class CharacterCanvas {
  public:
    explicit CharacterCanvas(const QFont& font = PageFont());

    // Prepares the lines for painting. Raises ResourceError when memory runs out.
    void SetLines(const std::vector<ShownLine>& lines);
    // Prepares a page of styled cells for painting; a colour a cell leaves unset is the page's.
    // Raises ResourceError when memory runs out.
    void SetCells(const CellGrid& cells);

    int Columns() const { return columns_; }
    int Rows() const { return static_cast<int>(lineStarts_.size()); }
    double CellWidth() const { return cellWidth_; }
    double LineHeight() const { return lineHeight_; }
    // The whole page at zoom 1, in pixels.
    QSizeF PageSize() const { return {columns_ * cellWidth_, Rows() * lineHeight_}; }

    // Fills a surface of `size` with the part of the page, scaled by `zoom`, whose top left corner
    // lies at `origin` in scaled pixels.
    void Paint(QPainter& painter, QPoint origin, QSize size, double zoom) const;

    // The colour the character at (column, row) is drawn in.
    QRgb ColourAt(int column, int row) const { return colours_.pixel(column, row); }
    // Whether the page is one of styled cells, each with a background of its own.
    bool Styled() const { return styled_; }

  private:
    struct Prepared;
    void Take(Prepared&& prepared);
    quint32 GlyphOf(char32_t symbol);
    void MeasureAsciiInk();
    void PaintGlyphs(QPainter& painter, int firstRow, int lastRow, int firstColumn,
                     int endColumn) const;

    QRawFont font_;
    double cellWidth_ = 0;
    double lineHeight_ = 0;
    double ascent_ = 0;
    std::array<quint32, 128> glyphOf_{};
    ShapeLayer::AsciiInk asciiInk_{};  // how much of its cell each ASCII glyph inks
    int columns_ = 0;
    std::vector<quint32> glyphs_;           // every line's glyphs, one line after the other
    std::vector<std::size_t> lineStarts_;   // where each line begins in glyphs_
    std::vector<std::size_t> lineLengths_;  // how many glyphs it has
    std::vector<QPointF> positions_;        // column i at i · cellWidth_
    QImage colours_;                        // one pixel per character
    bool styled_ = false;
    bool hasText_ = false;  // some glyph is not blank
    ShapeLayer shapes_;
    std::unordered_map<char32_t, quint32> otherGlyphs_;  // beyond ASCII, looked up once
};

}  // namespace tessaro
