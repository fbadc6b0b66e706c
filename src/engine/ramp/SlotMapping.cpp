/*
 * Works out at compile time the ramp slot for each sum of a pixel's largest and smallest channel,
 * leaving one array read per pixel.
 */
#include "engine/ramp/SlotMapping.h"

#include <algorithm>

namespace tessaro {
namespace {

constexpr int kMaxSum = 510;

constexpr int SlotForSum(int sum) {
    // Integer division floors: sums 0 to 7 give t = 0, 8 gives 1, and 510 gives 64, hence slot 0.
    const int t = 32 * sum / 255;
    return t == 0 ? 63 : 64 - t;
}

constexpr std::array<unsigned char, kMaxSum + 1> MakeSlotTable() {
    std::array<unsigned char, kMaxSum + 1> table{};
    for (int sum = 0; sum <= kMaxSum; ++sum) {
        table[static_cast<std::size_t>(sum)] = static_cast<unsigned char>(SlotForSum(sum));
    }
    return table;
}

constexpr std::array<unsigned char, kMaxSum + 1> kSlotBySum = MakeSlotTable();

}  // namespace

const std::array<unsigned char, 511>& SlotBySum() {
    return kSlotBySum;
}

}  // namespace tessaro
