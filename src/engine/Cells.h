#pragma once
// The one model of every document: a character picture is lines of cells, and a cell is a glyph
// drawn in its colours. The ramp's pictures give each cell one colour or none; the symbol styles
// give it two. Every writer (HTML, ANSI, text) and the window's preview read lines of cells.

#include <array>
#include <cstddef>
#include <vector>

#include "engine/Raster.h"

namespace tessaro {

struct GlyphRamp;

// One character cell: a glyph drawn in its foreground over its background. A colour that is not
// set is the terminal's or the page's own (its default text colour, or what lies behind the
// characters), so a cell without either is a bare glyph.
struct Cell {
    char32_t glyph = U' ';
    Pixel foreground = kBlack;
    Pixel background = kBlack;
    bool foregroundSet = false;
    bool backgroundSet = false;

    // Whether two neighbouring cells can share one colour run: the same colours in force.
    bool SameColours(const Cell& other) const {
        return foregroundSet == other.foregroundSet && backgroundSet == other.backgroundSet &&
               (!foregroundSet || foreground == other.foreground) &&
               (!backgroundSet || background == other.background);
    }

    friend bool operator==(const Cell&, const Cell&) = default;
};

// The colours a document may name: those a terminal shows, or those a palette of the user's
// choice allows. The ANSI writer names each colour in this range's SGR form; the symbol styles
// and the ramp's dithering draw from the palette.
enum class TerminalColours {
    None,      // no colours at all: bare glyphs
    Basic16,   // the sixteen basic ANSI colours, for the oldest terminals and consoles
    Xterm256,  // xterm's 6 × 6 × 6 cube and grey ramp (see NearestXterm256)
    Full,      // every 24-bit colour
};

// A character picture as the writers read it: Lines() lines of Columns() cells, one line at a
// time, so a picture that is made line by line never has to be held whole.
class CellLines {
  public:
    virtual ~CellLines() = default;

    virtual int Columns() const = 0;
    virtual int Lines() const = 0;
    // The cells of `line`, left to right. `scratch` has room for Columns() cells: a source that
    // holds its cells returns them, one that makes them fills scratch. Valid until the next call.
    virtual const Cell* LineCells(int line, Cell* scratch) const = 0;

  protected:
    CellLines() = default;
    CellLines(const CellLines&) = default;
    CellLines& operator=(const CellLines&) = default;
};

// A character picture held whole: columns × lines cells, line by line. The symbol styles and the
// ramp's dithered cells are made so; the preview paints it as it is. Sizes are checked like a
// Raster's: a negative size or more cells than a picture may have pixels raises ResourceError
// and allocates nothing.
class CellGrid final : public CellLines {
  public:
    CellGrid() = default;
    CellGrid(int columns, int lines);

    int Columns() const override { return columns_; }
    int Lines() const override { return lines_; }
    const Cell* LineCells(int line, Cell*) const override { return Line(line); }

    Cell& At(int column, int line) { return cells_[Index(column, line)]; }
    const Cell& At(int column, int line) const { return cells_[Index(column, line)]; }
    const Cell* Line(int line) const { return cells_.data() + Index(0, line); }

    friend bool operator==(const CellGrid& a, const CellGrid& b) {
        return a.columns_ == b.columns_ && a.lines_ == b.lines_ && a.cells_ == b.cells_;
    }

  private:
    std::size_t Index(int column, int line) const {
        return static_cast<std::size_t>(line) * static_cast<std::size_t>(columns_) +
               static_cast<std::size_t>(column);
    }

    int columns_ = 0;
    int lines_ = 0;
    std::vector<Cell> cells_;
};

// The ramp's picture as cells, made one line at a time from the raster: one cell per pixel, its
// glyph the ramp's character for the pixel's lightness (RampSlotOf), in the pixel's own colour
// when `coloured`, else without colours. A ramp character that is not printable ASCII (a finished
// ramp has none) is shown as '?': a terminal would obey a control character, not show it. The
// picture and the ramp must outlive the lines.
class RampCellLines final : public CellLines {
  public:
    RampCellLines(const Raster& picture, const GlyphRamp& ramp, bool coloured);

    int Columns() const override { return picture_.Width(); }
    int Lines() const override { return picture_.Height(); }
    const Cell* LineCells(int line, Cell* scratch) const override;

  private:
    const Raster& picture_;
    std::array<char, 64> glyphs_{};
    bool coloured_;
};

}  // namespace tessaro
