#pragma once
// Reading a picture as the average colours of areas instead of single sampled pixels: the cell
// grid of a document, each cell split into sub-samples (engine/SubsampleGrid.h).

#include <cstdio>
#include <string>
#include <string_view>

#include "engine/Raster.h"
#include "engine/SubsampleGrid.h"
#include "intake/DecodeBudget.h"
#include "intake/LoadAndScale.h"
#include "intake/Scaling.h"

namespace tessaro {

// The cells are the ones the shape gives (SizeForShape: the same columns and lines as centre
// sampling, with the same errors); the result is (columns·grid.x) × (lines·grid.y) sub-samples,
// each the box average, over white, of the picture's pixels whose area it covers. Where a
// sub-sample covers less than one pixel it takes the pixel under its centre. The picture is
// read as a stream: it is never held whole, and the budget bounds what the reader costs on top
// of the sums.
Raster LoadAreaSampledFile(const std::string& path, const RasterShape& shape, SubsampleGrid grid,
                           const DecodeBudget& budget = {}, const IntakeRules& rules = {});
Raster LoadAreaSampledRaster(std::FILE* seekableFile, std::string_view extension,
                             const RasterShape& shape, SubsampleGrid grid,
                             const DecodeBudget& budget = {}, const IntakeRules& rules = {});

// The same averages of a picture already in memory, for `columns` × `lines` cells.
Raster AreaSample(const Raster& picture, int columns, int lines, SubsampleGrid grid);

}  // namespace tessaro
