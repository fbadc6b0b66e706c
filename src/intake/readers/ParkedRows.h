#pragma once

#include <cstdint>
#include <vector>

#include "intake/DecodeBudget.h"
#include "intake/RowSink.h"

namespace tessaro {

// The wanted rows of a picture whose rows cannot reach the sink top first as they are decoded
// (Adam7 passes, rows stored bottom up). Each wanted row is parked in the sink's own storage
// where it offers some, otherwise in a buffer of this class; unwanted rows get no room at all, so
// the converter holds only its sampled rows and the window no second copy of the picture.
class ParkedRows {
  public:
    // Refuses with BudgetError(MemoryBudgetOver) when the rows this class must hold, together with
    // otherBytes the reader holds besides, pass the budget; nothing is allocated before.
    ParkedRows(RowSink& sink, ImageSize size, const DecodeBudget& budget, std::uint64_t otherBytes);

    // Room for row y (width*4 bytes), or nullptr when the sink does not want it.
    std::uint8_t* At(std::uint32_t y) const { return rows_[y]; }

    // Gives the sink every parked row, top first.
    void Deliver();

  private:
    RowSink& sink_;
    std::vector<std::uint8_t*> rows_;
    std::vector<std::uint8_t> own_;
};

}  // namespace tessaro
