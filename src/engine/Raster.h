#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "engine/PictureSize.h"

namespace tessaro {

// A pixel as the whole program passes it around: 0x00BBGGRR, red in the low byte. Pixels are
// compared for exact equality, so the top byte must stay 0.
using Pixel = std::uint32_t;

constexpr Pixel kWhite = 0x00FFFFFFu;
constexpr Pixel kBlack = 0x00000000u;

constexpr Pixel MakePixel(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return static_cast<Pixel>(r) | (static_cast<Pixel>(g) << 8) | (static_cast<Pixel>(b) << 16);
}
constexpr std::uint8_t RedOf(Pixel p) {
    return static_cast<std::uint8_t>(p & 0xFFu);
}
constexpr std::uint8_t GreenOf(Pixel p) {
    return static_cast<std::uint8_t>((p >> 8) & 0xFFu);
}
constexpr std::uint8_t BlueOf(Pixel p) {
    return static_cast<std::uint8_t>((p >> 16) & 0xFFu);
}

// Where a raster's pixels live. Blocks of 512 KiB or more are mapped in 2 MiB huge pages, so a
// fresh raster costs one page fault per 2 MiB rather than per 4 KiB; smaller ones come from the
// heap. Both calls are defined beside Raster, which keeps base's allocator out of this header:
// nothing that includes the engine sees base through it.
void* AllocateRasterBlock(std::size_t bytes);
void FreeRasterBlock(void* block, std::size_t bytes) noexcept;

template <typename T>
struct RasterAllocator {
    using value_type = T;

    RasterAllocator() = default;
    template <typename U>
    RasterAllocator(const RasterAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(AllocateRasterBlock(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { FreeRasterBlock(p, n * sizeof(T)); }

    template <typename U>
    bool operator==(const RasterAllocator<U>&) const noexcept {
        return true;
    }
};

// A width × height surface of pixels. A newly sized raster is white. Sizes are checked before
// anything is allocated: a negative size or one beyond the picture limit (PictureSizeAllowed)
// raises ResourceError ("Systemressourcen erschöpft"), and the raster keeps its previous contents.
class Raster {
  public:
    Raster() = default;
    Raster(int width, int height);

    // Gives the raster a new size and makes every pixel white.
    void Resize(int width, int height);
    void SetWidth(int width) { Resize(width, height_); }
    void SetHeight(int height) { Resize(width_, height); }

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }

    Pixel At(int x, int y) const { return pixels_[Index(x, y)]; }
    void Set(int x, int y, Pixel p) { pixels_[Index(x, y)] = p; }

    const Pixel* Row(int y) const { return pixels_.data() + Index(0, y); }
    Pixel* Row(int y) { return pixels_.data() + Index(0, y); }

    void Fill(Pixel p);

    friend bool operator==(const Raster&, const Raster&) = default;

  private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<Pixel, RasterAllocator<Pixel>> pixels_;
};

}  // namespace tessaro
