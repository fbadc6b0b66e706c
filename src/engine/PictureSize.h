#pragma once

#include <cstdint>

namespace tessaro {

// The one limit on a picture's size, checked by every reader on the size its header declares
// (before anything is allocated: a 40-byte header can claim 4 billion × 4 billion pixels) and by
// Raster on every size it is given. 2^28 pixels is a 16384 × 16384 picture, 1 GiB of pixels;
// real photographs from today's cameras stay well below it.
constexpr std::uint64_t kMaxPicturePixels = std::uint64_t{1} << 28;

// Whether a width × height picture stays within kMaxPicturePixels; never overflows.
constexpr bool PictureSizeAllowed(std::uint64_t width, std::uint64_t height) {
    return height == 0 || width <= kMaxPicturePixels / height;
}

}  // namespace tessaro
