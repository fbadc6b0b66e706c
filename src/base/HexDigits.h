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

}  // namespace tessaro
