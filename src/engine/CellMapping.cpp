/*
 * Turns a pixel into the text and colour of one character cell. The sum of its largest and
 * smallest channel picks a ramp slot, the ramp gives the character, and that becomes itself or an
 * entity. The slot table and the single characters are built at compile time.
 */
#include "engine/CellMapping.h"

#include <algorithm>

namespace tessaro {
namespace {

constexpr int kMaxSum = 510;

// Brighter means a lower slot: sum 510 gives t = 64 and slot 0, sum 255 gives 32. Sums 0 to 7 give
// t = 0, where 64 would lie past the last slot, so they share 63 with t = 1.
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

// Backs the one-character views of CellText, which would dangle if they pointed at its parameter.
constexpr std::array<char, 256> kIdentity = MakeIdentity();

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendHexByte(std::string& out, unsigned value) {
    const char digits[2] = {kHexDigits[(value >> 4) & 0xFu], kHexDigits[value & 0xFu]};
    out.append(digits, 2);
}

}  // namespace

int LightnessSlot(Pixel p) {
    const int r = RedOf(p);
    const int g = GreenOf(p);
    const int b = BlueOf(p);
    return SlotForSum(std::max({r, g, b}) + std::min({r, g, b}));
}

const std::array<unsigned char, 511>& SlotBySum() {
    return kSlotBySum;
}

void AppendColourText(std::string& out, Pixel p) {
    AppendHexByte(out, RedOf(p));
    AppendHexByte(out, GreenOf(p));
    AppendHexByte(out, BlueOf(p));
}

std::string_view CellText(char c) {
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
            // The cast keeps the index in 0 to 255 where char is signed.
            return {&kIdentity[static_cast<unsigned char>(c)], 1};
    }
}

EncodedCell EncodeCell(const Raster& picture, int x, int y, const GlyphRamp& ramp) {
    const Pixel p = picture.At(x, y);
    EncodedCell cell;
    cell.text = CellText(ramp[static_cast<std::size_t>(LightnessSlot(p))]);
    AppendColourText(cell.colour, p);
    return cell;
}

}  // namespace tessaro
