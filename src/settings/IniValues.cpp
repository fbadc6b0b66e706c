/*
 * Converts settings texts to numbers and back; a text must fit the form to its last character or
 * there is no value. Whole numbers are built digit by digit against a limit chosen from sign and
 * base. Fractions are checked by hand, copied with a point as separator and passed to from_chars.
 * FormatIniFloat goes the other way and puts the caller's separator back in.
 */
#include "settings/IniValues.h"

#include <charconv>
#include <clocale>
#include <cstdint>

#include "base/HexDigits.h"

namespace tessaro {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Strips a hexadecimal prefix; true when there was one.
bool TakeHexPrefix(std::string_view& digits) {
    if (digits.starts_with('$')) {
        digits.remove_prefix(1);
        return true;
    }
    if (digits.starts_with("0x") || digits.starts_with("0X")) {
        digits.remove_prefix(2);
        return true;
    }
    return false;
}

std::optional<std::uint64_t> Magnitude(std::string_view digits, bool hex, std::uint64_t limit) {
    // A sign or prefix with nothing behind it, such as "-" or "$", ends here.
    if (digits.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits) {
        const int d = hex ? HexDigitValue(c) : (IsDigit(c) ? c - '0' : -1);
        if (d < 0) return std::nullopt;
        value = value * (hex ? 16u : 10u) + static_cast<std::uint64_t>(d);
        // Tested after each digit, so value is at most 0xFFFFFFFF before the next step and value *
        // 16 + 15 cannot overflow 64 bits, however long the text.
        if (value > limit) return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<int> ParseIniInteger(std::string_view text) {
    bool negative = false;
    if (text.starts_with('-') || text.starts_with('+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const bool hex = TakeHexPrefix(text);
    // Negative decimals may go one further, so that -2147483648 is readable.
    const std::uint64_t limit = hex ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
    const auto magnitude = Magnitude(text, hex, limit);
    if (!magnitude) return std::nullopt;
    const std::uint32_t bits = static_cast<std::uint32_t>(*magnitude);
    // Unsigned negation wraps, so the lowest int needs no special case: for "-5", 0 - 5 is
    // 0xFFFFFFFB, which is -5 as an int.
    const std::uint32_t signedBits = negative ? 0u - bits : bits;
    return static_cast<int>(signedBits);
}

std::optional<double> ParseIniFloat(std::string_view text, std::string_view separator) {
    // Check the form first, then hand a C-locale copy to from_chars, which knows no locales.
    std::string plain;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        // A leading plus is dropped because from_chars does not accept one.
        if (text[i] == '-') plain.push_back('-');
        ++i;
    }
    std::size_t mantissaDigits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++mantissaDigits) plain.push_back(text[i]);
    if (!separator.empty() && text.substr(i).starts_with(separator)) {
        i += separator.size();
        plain.push_back('.');
        for (; i < text.size() && IsDigit(text[i]); ++i, ++mantissaDigits) plain.push_back(text[i]);
    }
    // One digit on either side of the separator is enough: ",5" and "5," pass, a lone "," does
    // not.
    if (mantissaDigits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        plain.push_back('e');
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) plain.push_back(text[i++]);
        std::size_t exponentDigits = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i, ++exponentDigits) plain.push_back(text[i]);
        if (exponentDigits == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // "1E999" has the right form but exceeds a double, so from_chars reports an error and there is
    // no value.
    if (ec != std::errc{} || end != plain.data() + plain.size()) return std::nullopt;
    return value;
}

std::string FormatIniFloat(double value, std::string_view separator) {
    char buffer[64];
    // Fifteen digits hide binary rounding: 0.1 + 0.2 is written as 0.3.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string out;
    for (const char* p = buffer; p != result.ptr; ++p) {
        if (*p == '.') {
            out.append(separator);
        } else {
            out.push_back(*p);
        }
    }
    return out;
}

std::string LocaleDecimalSeparator() {
    const std::lconv* conv = std::localeconv();
    // With an empty separator ParseIniFloat would refuse every fraction, hence the point.
    if (conv == nullptr || conv->decimal_point == nullptr || *conv->decimal_point == '\0') {
        return ".";
    }
    return conv->decimal_point;
}

}  // namespace tessaro
