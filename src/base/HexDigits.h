#pragma once

namespace tessaro {

// Two upper-case hexadecimal digits for every byte value: kHexDigits.digits[b] is b's text.
// The one table for every colour text and percent-escape the program writes.
struct HexDigitTable {
    char digits[256][2];
    constexpr HexDigitTable() : digits{} {
        constexpr char kHex[] = "0123456789ABCDEF";
        for (int i = 0; i < 256; ++i) {
            digits[i][0] = kHex[i >> 4];
            digits[i][1] = kHex[i & 0xF];
        }
    }
};
inline constexpr HexDigitTable kHexDigits;

// The value of one hexadecimal digit of either case (0 to 15), or -1 for any other character:
// the one reader of hex digits, for the settings' numbers and the colours a terminal reports.
constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace tessaro
