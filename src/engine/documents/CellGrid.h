#pragma once

#include <cstddef>
#include <vector>

#include "engine/Raster.h"

namespace tessaro {

// One character cell of a styled picture: a symbol drawn in its foreground over its background.
// A colour that is not set is the terminal's or the page's own (its default text colour, or what
// lies behind the characters), so a cell without either is a bare symbol.
struct StyledCell {
    char32_t symbol = U' ';
    Pixel foreground = kBlack;
    Pixel background = kBlack;
    bool foregroundSet = false;
    bool backgroundSet = false;

    // Whether two neighbouring cells can share one colour run: the same colours in force.
    bool SameColours(const StyledCell& other) const {
        return foregroundSet == other.foregroundSet && backgroundSet == other.backgroundSet &&
               (!foregroundSet || foreground == other.foreground) &&
               (!backgroundSet || background == other.background);
    }

    friend bool operator==(const StyledCell&, const StyledCell&) = default;
};

// The character picture of a symbol style before it is written: columns × lines styled cells,
// line by line. Writers turn it into HTML, ANSI and text; the preview paints it as it is. Sizes
// are checked like a Raster's: a negative size or more cells than a picture may have pixels
// raises ResourceError and allocates nothing.
class CellGrid {
  public:
    CellGrid() = default;
    CellGrid(int columns, int lines);

    int Columns() const { return columns_; }
    int Lines() const { return lines_; }

    StyledCell& At(int column, int line) { return cells_[Index(column, line)]; }
    const StyledCell& At(int column, int line) const { return cells_[Index(column, line)]; }
    const StyledCell* Line(int line) const { return cells_.data() + Index(0, line); }

    friend bool operator==(const CellGrid&, const CellGrid&) = default;

  private:
    std::size_t Index(int column, int line) const {
        return static_cast<std::size_t>(line) * static_cast<std::size_t>(columns_) +
               static_cast<std::size_t>(column);
    }

    int columns_ = 0;
    int lines_ = 0;
    std::vector<StyledCell> cells_;
};

}  // namespace tessaro
