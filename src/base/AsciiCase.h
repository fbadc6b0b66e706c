#pragma once

#include <string>
#include <string_view>

namespace tessaro {

// Case folding of ASCII letters only. Names, extensions, units and language codes are ASCII; a
// locale-dependent std::tolower could fold a Turkish "I" or a byte of a UTF-8 character into
// something it should not be, so every other byte stays as it is.
constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = AsciiLower(c);
    return out;
}

inline std::string AsciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = AsciiUpper(c);
    return out;
}

}  // namespace tessaro
