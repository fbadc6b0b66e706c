#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace tessaro {

// Memory for the large buffers a picture needs (rasters of pixels and sub-samples), taken from
// the kernel in huge pages where it offers them.
//
// A fresh buffer costs a page fault for every 4 KiB on first touch; a 3 MiB raster of
// sub-samples is some 800 faults, which on a virtual machine take longer than averaging the
// picture into it. Blocks of at least kLargeBlockBytes are mapped on their own, aligned to and
// rounded up to kHugePage, and marked MADV_HUGEPAGE, so the kernel can back each 2 MiB with one
// page and one fault. Where it cannot (huge pages off, or memory too fragmented) they are plain
// pages, as before. The rounding costs at most one huge page per block, against the picture's
// budget; smaller blocks come from the ordinary heap.
inline constexpr std::size_t kHugePage = std::size_t{2} << 20;
inline constexpr std::size_t kLargeBlockBytes = std::size_t{512} << 10;

// Under AddressSanitizer every block comes from the heap, where a read or write past its end is
// caught; in a mapped block it would land in the rounding unnoticed.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kMapLargeBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kMapLargeBlocks = false;
#else
inline constexpr bool kMapLargeBlocks = true;
#endif
#else
inline constexpr bool kMapLargeBlocks = true;
#endif

// nullptr when the mapping fails; the memory reads as zeros.
void* MapLargeBlock(std::size_t bytes) noexcept;
void UnmapLargeBlock(void* block, std::size_t bytes) noexcept;

// An allocator for std::vector that takes large blocks through MapLargeBlock.
template <typename T>
struct LargeBlockAllocator {
    using value_type = T;

    LargeBlockAllocator() = default;
    template <typename U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}

    static bool Mapped(std::size_t n) {
        return kMapLargeBlocks && n * sizeof(T) >= kLargeBlockBytes;
    }

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        if (!Mapped(n)) return std::allocator<T>().allocate(n);
        void* block = MapLargeBlock(n * sizeof(T));
        if (block == nullptr) throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (!Mapped(n)) {
            std::allocator<T>().deallocate(p, n);
        } else {
            UnmapLargeBlock(p, n * sizeof(T));
        }
    }

    template <typename U>
    bool operator==(const LargeBlockAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace tessaro
