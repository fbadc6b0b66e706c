#pragma once
// Reading a picture as the average colours of areas instead of single sampled pixels: the cell
// grid of a document, each cell split into sub-samples (engine/SubsampleGrid.h). The front door
// is LoadAreaSampled (LoadAndScale.h); these are its parts.

#include "engine/Raster.h"
#include "engine/SubsampleGrid.h"
#include "intake/PictureReader.h"
#include "intake/RowSink.h"
#include "intake/sampling/AreaSink.h"

namespace tessaro {

// The smallest scale, in eighths, at which every sub-sample still spans at least one whole
// decoded pixel (8/n of the picture's) on both axes. libjpeg decodes ⌈size·n/8⌉ pixels, the last
// one partly outside the picture; the sub-samples must not be narrower than a whole one.
int SmallestReducedScale(ImageSize picture, ImageSize subsamples);

// Asks a reader that can (PictureReader::SetScaleChooser) to decode only as finely as the sink's
// sub-samples need (PixelAreas::OfReducedDecode); the cells still come from the picture's own
// size. A reader that cannot decodes at full size.
void DecodeAtReducedScale(PictureReader& reader, AreaSink& sink);

// The averages LoadAreaSampled takes, of a picture already in memory, for `columns` × `lines`
// cells; ResourceError for a negative count or sub-samples no raster can have.
Raster AreaSample(const Raster& picture, int columns, int lines, SubsampleGrid grid);

}  // namespace tessaro
