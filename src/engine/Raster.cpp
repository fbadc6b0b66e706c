/*
 * Allocates and sizes a raster's pixels. The constructor and both setters go through Resize, which
 * builds the new pixels apart from the old ones.
 */
#include "engine/Raster.h"

#include <algorithm>
#include <new>

#include "base/Error.h"
#include "base/Format.h"
#include "base/LargeBlocks.h"

namespace tessaro {

// In bytes: a block's size alone decides whether it is mapped, whatever the rasters hold.
void* AllocateRasterBlock(std::size_t bytes) {
    return LargeBlockAllocator<std::byte>().allocate(bytes);
}

// bytes must be the size the block was allocated with, since it tells how the block was obtained.
void FreeRasterBlock(void* block, std::size_t bytes) noexcept {
    LargeBlockAllocator<std::byte>().deallocate(static_cast<std::byte*>(block), bytes);
}

Raster::Raster(int width, int height) {
    Resize(width, height);
}

void Raster::Resize(int width, int height) {
    // Comes before the casts: a negative width with height 0 would otherwise pass the limit check.
    if (width < 0 || height < 0) {
        throw ResourceError();
    }
    if (!PictureSizeAllowed(static_cast<std::uint64_t>(width),
                            static_cast<std::uint64_t>(height))) {
        throw ResourceError();
    }
    const std::uint64_t count =
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    std::vector<Pixel, RasterAllocator<Pixel>> fresh;
    try {
        fresh.assign(static_cast<std::size_t>(count), kWhite);
    } catch (const std::bad_alloc&) {
        throw ResourceError();
    }
    // Nothing from here on throws, so size and pixels change together.
    pixels_.swap(fresh);
    width_ = width;
    height_ = height;
}

void Raster::Fill(Pixel p) {
    std::fill(pixels_.begin(), pixels_.end(), p);
}

}  // namespace tessaro
