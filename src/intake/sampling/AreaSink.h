#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "engine/Raster.h"
#include "engine/SubsampleGrid.h"
#include "intake/sampling/AreaAccumulator.h"
#include "intake/DecodeBudget.h"
#include "intake/RowSink.h"
#include "intake/sampling/Scaling.h"

namespace tessaro {

// Averages the picture over the cells of a shape while it is decoded (AreaAccumulator): takes
// every row and column, lays each row over white, and keeps only the sums of one band of
// sub-samples. The cells are the ones SizeForShape gives for the picture's size, so area and
// centre sampling draw the same grid.
//
// As in SamplingSink, a size that cannot be sampled (a picture 0 pixels wide, a raster too large)
// is only reported by Take(), after the reader has finished, so damage in the file is reported
// first. What the cells will hold is charged to the budget in Begin, before any of it is
// allocated: the sums, the row laid over white, the sub-samples where a cell has more than one,
// and what the consumer of the sub-samples keeps for the cells (CellsHeld).
// BudgetError(MemoryBudgetOver) stops the reader there. A single sub-sample per cell is the
// document's own raster, which the cell budget bounds, as it does centre sampling's.
class AreaSink final : public RowSink {
  public:
    AreaSink(const RasterShape& shape, SubsampleGrid grid, const DecodeBudget& budget)
        : shape_(shape), grid_(grid), budget_(budget) {}

    // For a reader that delivers the picture scaled down (a JPEG decoded with DCT scaling): the
    // cells come from the picture's own size, given here before Begin, which then gets the size
    // of the rows that will arrive. DecodedAt says the scale in eighths, so that each decoded
    // pixel weighs the part of the picture it stands for (ScaledDecode).
    void FixCells(ImageSize pictureSize);
    void DecodedAt(int eighths) { eighths_ = eighths; }
    // The sub-samples the cells hold (columns·grid.x × lines·grid.y) once FixCells or Begin has
    // run; nothing when the size could not be sampled.
    std::optional<ImageSize> Subsamples() const;

    void Begin(ImageSize size) override;
    bool WantsRow(std::uint32_t) const override { return true; }
    void Row(std::uint32_t y, const std::uint8_t* rgba) override;

    // Called from Row, on the thread that delivers the rows, whenever more rows of sub-samples
    // have become final (AreaAccumulator::FinalRows): the sub-samples so far and how many rows
    // of them are final. What it throws stops the reading. Rows the end of the picture settles
    // are not reported; Take gives them.
    using FinalRowsCallback = std::function<void(const Raster& sampled, std::uint64_t rows)>;
    void OnFinalRows(FinalRowsCallback callback) { onFinalRows_ = std::move(callback); }

    // What whoever takes the sub-samples keeps for a document of columns × lines cells (a
    // symbol style's matched cells), charged with them; nothing when not set.
    using CellsHeld = std::function<std::uint64_t(std::uint64_t columns, std::uint64_t lines)>;
    void ChargeCellsHeld(CellsHeld cellsHeld) { cellsHeld_ = std::move(cellsHeld); }

    // The sub-samples; raises the error deferred from Begin.
    Raster Take();

  private:
    std::uint64_t HeldFor(std::uint64_t columns, std::uint64_t lines) const;

    RasterShape shape_;
    SubsampleGrid grid_;
    DecodeBudget budget_;
    std::optional<ImageSize> picture_;
    int eighths_ = 8;
    std::optional<ImageSize> subsamples_;
    std::optional<std::uint64_t> held_;  // HeldFor the cells, once they are known
    std::exception_ptr sizingError_;
    std::optional<AreaAccumulator> sums_;
    std::vector<Pixel> row_;
    FinalRowsCallback onFinalRows_;
    CellsHeld cellsHeld_;
    std::uint64_t reportedRows_ = 0;
};

// The sub-samples of columns × lines cells of the grid, checked against the picture cap;
// ResourceError when no raster can have them. std::invalid_argument for a grid outside
// 1 … kMaxSubsamples on either axis.
ImageSize SubsampleSize(std::int64_t columns, std::int64_t lines, SubsampleGrid grid);

}  // namespace tessaro
