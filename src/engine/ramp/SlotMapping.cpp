#include "engine/ramp/SlotMapping.h"

#include <algorithm>

namespace tessaro {
namespace {

constexpr int kMaxSum = 510;

constexpr int SlotForSum(int sum) {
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

constexpr std::array<char, 256> MakeIdentity() {
    std::array<char, 256> chars{};
    for (int i = 0; i < 256; ++i) chars[static_cast<std::size_t>(i)] = static_cast<char>(i);
    return chars;
}

constexpr std::array<char, 256> kIdentity = MakeIdentity();

}  // namespace

const std::array<unsigned char, 511>& SlotBySum() {
    return kSlotBySum;
}

std::string_view SlotText(char c) {
    switch (c) {
        case ' ':
            return "&nbsp;";
        case '"':
            return "&quot;";
        case '&':
            return "&amp;";
        case '\'':
            return "&apos;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        default:
            return {&kIdentity[static_cast<unsigned char>(c)], 1};
    }
}

}  // namespace tessaro
