#pragma once

#include <cstdint>
#include <exception>

#include "engine/Raster.h"
#include "intake/sampling/CentreSampling.h"
#include "intake/RowSink.h"
#include "intake/sampling/Scaling.h"

namespace tessaro {

// Scales while the picture is decoded: keeps only the rows and columns that centre sampling
// reads for the given width, so a large photograph never has to fit in memory whole. The result
// equals reading the whole picture and scaling it with ScaleNearest.
//
// A size that cannot be scaled (width 0, a raster too large) is only reported by Take(), after
// the reader has finished: reading the whole picture first would report damage in the file
// before the size, and callers must see the same error either way.
class SamplingSink final : public RowSink {
  public:
    explicit SamplingSink(int width) : shape_{width, 1.0, 0} {}
    // Lines and width as the shape gives them for the picture's size; rows are centre-sampled
    // just as columns are, so every cell holds one of the picture's own pixels.
    // With maxCells above 0, a raster of more cells (within the picture cap, beyond which the
    // raster refuses itself) is refused with BudgetError(CellBudgetOver) before it is allocated.
    explicit SamplingSink(const RasterShape& shape, std::uint64_t maxCells = 0)
        : shape_(shape), maxCells_(maxCells) {}

    void Begin(ImageSize size) override;
    bool WantsRow(std::uint32_t y) const override;
    bool WantsColumn(std::uint32_t x) const override;
    void Row(std::uint32_t y, const std::uint8_t* rgba) override;

    // The scaled picture; raises the error deferred from Begin.
    Raster Take();

  private:
    // The first destination row reading source row y, or rows_.dst when none does.
    std::uint64_t DestinationOf(std::uint32_t y) const;

    RasterShape shape_;
    std::uint64_t maxCells_;
    CentreAxis columns_;
    CentreAxis rows_;
    Raster raster_;
    std::exception_ptr sizingError_;
};

}  // namespace tessaro
