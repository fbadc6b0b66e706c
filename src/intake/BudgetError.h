#pragma once
// How a reader or sink refuses a picture over its DecodeBudget. Internal to intake: the programs
// tell a refusal by its ErrorReason, not by this type.

#include <cstdint>

#include "base/Error.h"
#include "intake/DecodeBudget.h"

namespace tessaro {

// A picture that would cost more than its budget allows: reason MemoryBudgetOver, ScanBudgetOver
// or CellBudgetOver, with what it needs and what the limit allows in its details. The text is the
// desktop program's ("Systemressourcen erschöpft"), as for any impossible allocation; the
// converter words the details in its own English message.
class BudgetError : public ResourceError {
  public:
    BudgetError(ErrorReason reason, std::uint64_t needed, std::uint64_t allowed)
        : ResourceError(kText, {reason, {}, 0, {}, needed, allowed}) {}
};

// Raises BudgetError(MemoryBudgetOver) when bytes exceed the budget's memory.
inline void RequireMemory(const DecodeBudget& budget, std::uint64_t bytes) {
    if (bytes > budget.memoryBytes) {
        throw BudgetError(ErrorReason::MemoryBudgetOver, bytes, budget.memoryBytes);
    }
}

}  // namespace tessaro
