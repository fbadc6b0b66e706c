#include "intake/sampling/AreaSink.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

#include "base/Error.h"
#include "base/Saturating.h"
#include "intake/BudgetError.h"
#include "intake/sampling/OverWhite.h"
#include "intake/sampling/RasterSink.h"

namespace tessaro {

ImageSize SubsampleSize(std::int64_t columns, std::int64_t lines, SubsampleGrid grid) {
    if (grid.x < 1 || grid.x > kMaxSubsamples || grid.y < 1 || grid.y > kMaxSubsamples) {
        throw std::invalid_argument("sub-sample grid outside 1 … kMaxSubsamples");
    }
    if (columns < 0 || lines < 0) {
        throw ResourceError();
    }
    // Both factors are below 2^31 and 2^5: the products cannot overflow.
    const std::int64_t width = columns * grid.x;
    const std::int64_t height = lines * grid.y;
    const std::int64_t largest = std::numeric_limits<int>::max();
    if (width > largest || height > largest ||
        !PictureSizeAllowed(static_cast<std::uint64_t>(width),
                            static_cast<std::uint64_t>(height))) {
        throw ResourceError();
    }
    return {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

void AreaSink::FixCells(ImageSize pictureSize) {
    picture_ = pictureSize;
    try {
        const ShapedSize cells = SizeForShape(RasterDimension(pictureSize.width),
                                              RasterDimension(pictureSize.height), shape_);
        // The document gets one character per cell, whatever the sub-samples: the same cell
        // budget as centre sampling holds it, before anything is allocated. A grid beyond the
        // picture cap stays the raster's own refusal, as it is for centre sampling.
        const auto count = static_cast<std::uint64_t>(cells.width) * cells.height;
        if (budget_.cells > 0 && count > budget_.cells &&
            PictureSizeAllowed(cells.width, cells.height)) {
            throw BudgetError(ErrorReason::CellBudgetOver, count, budget_.cells);
        }
        // Cells no raster may have are the raster's own refusal, after the reader, as for
        // centre sampling. Sub-samples beyond that cost more than any budget allows: Begin
        // refuses them by the memory limit, which names the option that moves it.
        SubsampleSize(cells.width, cells.height, SubsampleGrid{1, 1});
        held_ = HeldFor(static_cast<std::uint64_t>(std::max(cells.width, 0)),
                        static_cast<std::uint64_t>(std::max(cells.height, 0)));
        if (*held_ > budget_.memoryBytes) return;
        subsamples_ = SubsampleSize(cells.width, cells.height, grid_);
    } catch (const Error&) {
        sizingError_ = std::current_exception();
    }
}

std::uint64_t AreaSink::HeldFor(std::uint64_t columns, std::uint64_t lines) const {
    const std::uint64_t perCell = std::uint64_t(grid_.x) * std::uint64_t(grid_.y);
    std::uint64_t held = AreaAccumulator::HeldBytes(SaturatingProduct(columns, grid_.x));
    if (perCell > 1) {
        held = SaturatingSum(
            held, SaturatingProduct(SaturatingProduct(columns, lines), perCell * sizeof(Pixel)));
    }
    if (cellsHeld_) held = SaturatingSum(held, cellsHeld_(columns, lines));
    return held;
}

std::optional<ImageSize> AreaSink::Subsamples() const {
    return sizingError_ ? std::nullopt : subsamples_;
}

void AreaSink::Begin(ImageSize size) {
    if (!held_ && !sizingError_) {
        FixCells(size);
    }
    if (sizingError_) {
        return;  // an error for Take
    }
    RequireMemory(budget_, SaturatingSum(*held_, std::uint64_t{size.width} * sizeof(Pixel)));
    if (subsamples_->width == 0 || subsamples_->height == 0 || size.width == 0 ||
        size.height == 0) {
        return;  // nothing to sample
    }
    std::optional<ScaledDecode> scaled;
    if (eighths_ < 8) scaled = ScaledDecode{*picture_, eighths_};
    sums_.emplace(size, static_cast<int>(subsamples_->width), static_cast<int>(subsamples_->height),
                  scaled);
    row_.resize(size.width);
}

void AreaSink::Row(std::uint32_t y, const std::uint8_t* rgba) {
    if (!sums_) {
        return;
    }
    for (std::size_t x = 0; x < row_.size(); ++x) {
        row_[x] = OverWhite(rgba + 4 * x);
    }
    sums_->AddRow(y, row_.data());
    if (onFinalRows_ && sums_->FinalRows() > reportedRows_) {
        reportedRows_ = sums_->FinalRows();
        onFinalRows_(sums_->Sampled(), reportedRows_);
    }
}

Raster AreaSink::Take() {
    if (sizingError_) {
        std::rethrow_exception(sizingError_);
    }
    if (sums_) {
        return sums_->Take();
    }
    Raster none;
    if (subsamples_) {
        none.Resize(static_cast<int>(subsamples_->width), static_cast<int>(subsamples_->height));
    }
    return none;
}

}  // namespace tessaro
