#include "base/LargeBlocks.h"

#include <sys/mman.h>

#include <cstdint>

namespace tessaro {
namespace {

std::size_t RoundedUp(std::size_t bytes) {
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

}  // namespace

void* MapLargeBlock(std::size_t bytes) noexcept {
    if (bytes > static_cast<std::size_t>(-1) - 2 * kHugePage) return nullptr;
    const std::size_t size = RoundedUp(bytes);
    // Mapped one huge page longer than needed, then trimmed to an aligned start: the kernel
    // backs only aligned 2 MiB ranges with huge pages.
    void* mapped =
        mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start) munmap(mapped, aligned - start);
    const std::size_t tail = kHugePage - (aligned - start);
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + size), tail);
    void* block = reinterpret_cast<void*>(aligned);
    madvise(block, size, MADV_HUGEPAGE);  // advice only: plain pages where it is not taken
    return block;
}

void UnmapLargeBlock(void* block, std::size_t bytes) noexcept {
    if (block != nullptr) munmap(block, RoundedUp(bytes));
}

}  // namespace tessaro
