/*
 * Builds the grid of blank cells and turns a refused size or failed allocation into ResourceError.
 */
#include "engine/Cells.h"

#include <new>

#include "base/Error.h"
#include "engine/PictureSize.h"

namespace tessaro {

CellGrid::CellGrid(int columns, int lines) {
    // The signs are tested first, because the casts would turn -1 into a huge count.
    if (columns < 0 || lines < 0 ||
        !PictureSizeAllowed(static_cast<std::uint64_t>(columns), static_cast<std::uint64_t>(lines)))
        throw ResourceError();
    try {
        cells_.resize(static_cast<std::size_t>(columns) * static_cast<std::size_t>(lines));
    } catch (const std::bad_alloc&) {
        throw ResourceError();
    }
    columns_ = columns;
    lines_ = lines;
}

}  // namespace tessaro
