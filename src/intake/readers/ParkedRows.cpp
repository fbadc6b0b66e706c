/*
 * Gives each wanted row a fixed place, in the sink's storage or in own_, so that a reader can fill
 * rows in any order through At and call Deliver when all are complete.
 */
#include "intake/readers/ParkedRows.h"

#include "intake/BoundedFile.h"
#include "intake/BudgetError.h"

namespace tessaro {

ParkedRows::ParkedRows(RowSink& sink, ImageSize size, const DecodeBudget& budget,
                       std::uint64_t otherBytes)
    : sink_(sink) {
    const std::uint64_t stride = std::uint64_t{size.width} * 4;
    std::uint64_t ownRows = 0;
    for (std::uint32_t y = 0; y < size.height; ++y) {
        if (sink.WantsRow(y) && sink.RowStorage(y) == nullptr) {
            ++ownRows;
        }
    }
    RequireMemory(
        budget, otherBytes + std::uint64_t{size.height} * sizeof(std::uint8_t*) + ownRows * stride);
    rows_.assign(size.height, nullptr);
    own_ = ByteBuffer(ownRows * stride);
    // own_ holds exactly the rows counted above, so RowStorage must answer the same in both loops.
    // At width 100, own rows start at 0, 400, 800.
    std::uint8_t* next = own_.data();
    for (std::uint32_t y = 0; y < size.height; ++y) {
        if (!sink.WantsRow(y)) {
            continue;
        }
        rows_[y] = sink.RowStorage(y);
        if (rows_[y] == nullptr) {
            rows_[y] = next;
            next += stride;
        }
    }
}

void ParkedRows::Deliver() {
    for (std::uint32_t y = 0; y < rows_.size(); ++y) {
        if (rows_[y] != nullptr) {
            sink_.Row(y, rows_[y]);
        }
    }
}

}  // namespace tessaro
