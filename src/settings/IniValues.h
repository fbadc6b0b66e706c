#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessaro {

// The conversions between settings-file texts and numbers. They take the decimal separator as an
// argument so they behave the same whatever the process's locale; IniFile passes the user's.

// A whole number in decimal, or hexadecimal after "$", "0x" or "0X", with an optional sign.
// Decimal must fit in 32 bits; hexadecimal may use all 32 bits and is taken as two's complement
// ("$FFFFFFFF" is -1). No value for anything else, the empty text included.
std::optional<int> ParseIniInteger(std::string_view text);

// A decimal number with `separator` as its decimal separator and an optional exponent
// ("1,5", "-2,5E-3"). Thousands separators, "inf" and "nan" are refused.
std::optional<double> ParseIniFloat(std::string_view text, std::string_view separator);

// General form with up to 15 significant digits (exponent form for very large and very small
// magnitudes), `separator` in place of the decimal point, no grouping.
std::string FormatIniFloat(double value, std::string_view separator);

// The decimal separator of the user's locale as the C library sees it (LC_NUMERIC).
std::string LocaleDecimalSeparator();

}  // namespace tessaro
