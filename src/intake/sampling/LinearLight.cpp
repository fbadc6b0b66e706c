/*
 * Fills the tables that convert between sRGB codes and linear light, once, so that no pixel costs
 * a power function.
 */
#include "intake/sampling/LinearLight.h"

#include <cmath>

namespace tessaro {
namespace {

// IEC 61966-2-1: the sRGB transfer curve, for a sample in 0 … 1.
double Decode(double s) {
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}

}  // namespace

const LinearLight& LinearLight::Tables() {
    static const LinearLight tables;
    return tables;
}

LinearLight::LinearLight() {
    for (int c = 0; c < 256; ++c) {
        toLinear_[c] = static_cast<std::uint16_t>(std::lround(Decode(c / 255.0) * kLinearMax));
        // Rounded up to the first integer past the midpoint: code 1 begins at 9.95, so its lowest
        // value is 10.
        lowest_[c] =
            c == 0 ? 0
                   : static_cast<std::uint32_t>(std::ceil(Decode((c - 0.5) / 255.0) * kLinearMax));
    }
    // Carried from bucket to bucket: the thresholds only rise, so one pass suffices.
    std::uint8_t code = 0;
    for (std::uint32_t b = 0; b < bucket_.size(); ++b) {
        const std::uint32_t start = b << kBucketShift;
        while (code < 255 && start >= lowest_[code + 1]) ++code;
        bucket_[b] = code;
    }
}

}  // namespace tessaro
