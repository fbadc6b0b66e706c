#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "engine/Engine.h"

namespace tessaro {

// One character cell as the preview paints it: a symbol in its foreground over its background.
struct PaintedCell {
    char32_t symbol = U' ';
    Pixel foreground = kBlack;
    Pixel background = kWhite;

    friend bool operator==(const PaintedCell&, const PaintedCell&) = default;
};

// A page of styled cells, line by line: what a symbol style's document shows, each cell with
// colours of its own. Sizes are checked as a Raster's are: a negative size or more cells than a
// picture may have pixels raises ResourceError and allocates nothing.
class CellPicture {
  public:
    CellPicture() = default;
    CellPicture(int columns, int rows) {
        if (columns < 0 || rows < 0 ||
            !PictureSizeAllowed(static_cast<std::uint64_t>(columns),
                                static_cast<std::uint64_t>(rows))) {
            throw ResourceError();
        }
        try {
            cells_.resize(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
        } catch (const std::bad_alloc&) {
            throw ResourceError();
        }
        columns_ = columns;
        rows_ = rows;
    }

    int Columns() const { return columns_; }
    int Rows() const { return rows_; }

    PaintedCell& At(int column, int row) { return cells_[Index(column, row)]; }
    const PaintedCell& At(int column, int row) const { return cells_[Index(column, row)]; }

    friend bool operator==(const CellPicture&, const CellPicture&) = default;

  private:
    std::size_t Index(int column, int row) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
               static_cast<std::size_t>(column);
    }

    int columns_ = 0;
    int rows_ = 0;
    std::vector<PaintedCell> cells_;
};

}  // namespace tessaro
