#pragma once

#include <array>
#include <cstdint>

namespace tessaro {

// sRGB samples and linear light. An average of sRGB codes is darker than the light the pixels
// give off (a black and white checkerboard seen from afar is grey 188, not 128), so areas are
// averaged in linear light, in 16-bit fixed point: 0 is black, kLinearMax full intensity. At the
// dark end one sRGB step is about 20 linear units, so every code keeps its own value.
inline constexpr std::uint32_t kLinearMax = 65535;

class LinearLight {
  public:
    // The tables, built once on first use.
    static const LinearLight& Tables();

    std::uint16_t ToLinear(std::uint8_t code) const { return toLinear_[code]; }

    // The sRGB code nearest to a linear value (0 … kLinearMax), nearest as sRGB codes are spaced:
    // each code owns the linear values between the midpoints to its neighbours. A bucket table
    // indexed by the top 12 bits gives the code at the bucket's start; one sRGB step always spans
    // more than one bucket, so at most one threshold lies inside a bucket and one comparison
    // settles it. ToSrgb(ToLinear(c)) == c for every code.
    std::uint8_t ToSrgb(std::uint32_t linear) const {
        std::uint8_t code = bucket_[linear >> kBucketShift];
        if (code < 255 && linear >= lowest_[code + 1]) ++code;
        return code;
    }

  private:
    static constexpr int kBucketShift = 4;
    LinearLight();

    std::array<std::uint16_t, 256> toLinear_{};
    // The least linear value that rounds to each code (lowest_[0] = 0).
    std::array<std::uint32_t, 256> lowest_{};
    std::array<std::uint8_t, (kLinearMax >> kBucketShift) + 1> bucket_{};
};

}  // namespace tessaro
