#pragma once

namespace tessaro {

// How finely a cell's area is sampled: each character cell of a document stands for x × y
// sub-samples, each the average of the picture's pixels under it. A raster of sub-samples for a
// document of C columns and L lines is (C·x) × (L·y) pixels, cell (c, l) covering the block whose
// top-left sub-sample is (c·x, l·y). The symbol styles choose the grid their shapes need; 1 × 1
// is one average per cell.
struct SubsampleGrid {
    int x = 1;
    int y = 1;

    friend bool operator==(const SubsampleGrid&, const SubsampleGrid&) = default;
};

// The most sub-samples a cell may have along one axis: enough for the finest symbol shapes.
inline constexpr int kMaxSubsamples = 16;

}  // namespace tessaro
