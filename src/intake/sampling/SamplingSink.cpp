/*
 * Scales a picture while its rows arrive: Begin fixes the raster and one sampling axis per
 * direction, and WantsRow and Row both go through DestinationOf, so the rows asked for are the
 * rows stored. An Error raised while sizing is parked, the sink then wants no rows, and Take
 * raises it. Begin comes first and Take last, since Take moves the raster out.
 */
#include "intake/sampling/SamplingSink.h"

#include <algorithm>
#include <utility>

#include "base/Error.h"
#include "base/Format.h"
#include "engine/PictureSize.h"
#include "intake/BudgetError.h"
#include "intake/DecodeBudget.h"
#include "intake/sampling/OverWhite.h"
#include "intake/sampling/RasterSink.h"
#include "intake/sampling/Scaling.h"

namespace tessaro {

void SamplingSink::Begin(ImageSize size) {
    try {
        const int pw = RasterDimension(size.width);
        const int ph = RasterDimension(size.height);
        const ShapedSize shaped = SizeForShape(pw, ph, shape_);
        // A raster beyond the picture cap stays the raster's own refusal, as on the window's
        // path; the cell budget refuses what the cap would let through.
        const auto cells = static_cast<std::uint64_t>(shaped.width) * shaped.height;
        if (maxCells_ > 0 && cells > maxCells_ && PictureSizeAllowed(shaped.width, shaped.height)) {
            throw BudgetError(ErrorReason::CellBudgetOver, cells, maxCells_);
        }
        raster_.Resize(shaped.width, shaped.height);
        columns_ = {size.width, static_cast<std::uint64_t>(raster_.Width())};
        rows_ = {size.height, static_cast<std::uint64_t>(raster_.Height())};
    } catch (const Error&) {
        sizingError_ = std::current_exception();
        // With the row axis cleared, DestinationOf answers 0 for every row; 0 < 0 is false, so no
        // row is wanted or stored.
        rows_ = {};
    }
}

std::uint64_t SamplingSink::DestinationOf(std::uint32_t y) const {
    if (rows_.dst == 0 || columns_.dst == 0) {
        return rows_.dst;
    }
    const std::uint64_t d = rows_.FirstReading(y);
    // FirstReading only gives a candidate, which Source must confirm. Taking 6 rows down to 2
    // reads rows 1 and 4; row 2 is read by none and gives rows_.dst.
    return (d < rows_.dst && rows_.Source(d) == y) ? d : rows_.dst;
}

bool SamplingSink::WantsRow(std::uint32_t y) const {
    return DestinationOf(y) < rows_.dst;
}

bool SamplingSink::WantsColumn(std::uint32_t x) const {
    const std::uint64_t d = columns_.FirstReading(x);
    return d < columns_.dst && columns_.Source(d) == x;
}

void SamplingSink::Row(std::uint32_t y, const std::uint8_t* rgba) {
    std::uint64_t d = DestinationOf(y);
    if (d >= rows_.dst) {
        return;
    }
    Pixel* first = raster_.Row(static_cast<int>(d));
    ForEachSample(columns_, [&](std::uint64_t dx, std::uint64_t sx) {
        first[dx] = OverWhite(rgba + 4 * sx);
    });
    // Enlarging repeats a source row in several destination rows.
    for (++d; d < rows_.dst && rows_.Source(d) == y; ++d) {
        // From 2 rows to 4, source row 0 fills rows 0 and 1, the second as a copy of the converted
        // first.
        std::copy(first, first + raster_.Width(), raster_.Row(static_cast<int>(d)));
    }
}

Raster SamplingSink::Take() {
    if (sizingError_) {
        std::rethrow_exception(sizingError_);
    }
    return std::move(raster_);
}

}  // namespace tessaro
