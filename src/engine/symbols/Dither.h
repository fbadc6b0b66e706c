#pragma once
// The dithering a style chooses (Dither) is public (engine/Symbols.h); this is its arithmetic.

#include <array>
#include <cstddef>
#include <vector>

#include "engine/Symbols.h"

namespace tessaro {

// The ordered pattern's offset for a cell, in (−0.5, 0.5): multiplied by the step between two
// shown levels, it moves a value across the nearer level's boundary at the pattern's share of
// cells, so a flat area keeps its mean.
double OrderedOffset(int column, int line);

// Floyd–Steinberg error for `channels` values per cell, over lines of `columns` cells taken in
// order, even lines left to right and odd lines right to left. Keeps only the current and the
// next line.
class DiffusionErrors {
  public:
    DiffusionErrors(int columns, int channels);

    // Call at the start of each line, in order from 0.
    void StartLine(int line);
    bool LeftToRight() const { return leftToRight_; }

    // The error that has reached cell `column` of the current line.
    const double* At(int column) const;
    // Hands the cell's remaining error on: 7/16 ahead, 3/16 behind below, 5/16 below, 1/16
    // ahead below, in the line's direction. Shares that would leave the picture are lost.
    void Spread(int column, const double* error);

  private:
    double* Cell(std::vector<double>& line, int column);

    int columns_;
    int channels_;
    bool leftToRight_ = true;
    std::vector<double> current_;
    std::vector<double> next_;
};

}  // namespace tessaro
