#pragma once

#include <cstdint>
#include <limits>

namespace tessaro {

// Costs worked out from what a file or the options ask for (cells times sub-samples times bytes)
// can pass 64 bits. Held at the largest value instead of wrapping, such a cost still exceeds
// every budget and is refused as it should be.
constexpr std::uint64_t SaturatingProduct(std::uint64_t a, std::uint64_t b) {
    std::uint64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? std::numeric_limits<std::uint64_t>::max()
                                                  : product;
}

constexpr std::uint64_t SaturatingSum(std::uint64_t a, std::uint64_t b) {
    std::uint64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<std::uint64_t>::max() : sum;
}

}  // namespace tessaro
