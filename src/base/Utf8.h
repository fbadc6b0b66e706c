#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessaro {

// The most bytes a code point takes in UTF-8.
inline constexpr std::size_t kUtf8Room = 4;

// Writes the UTF-8 form of a code point at `out` (room for kUtf8Room bytes) and returns the end.
// Anything that is no scalar value (a surrogate, or beyond U+10FFFF) is written as U+FFFD, so what
// is written is always valid UTF-8. The writers' inner loops call it per cell, so it stays inline
// and writes into a buffer whose room the caller has reserved.
inline char* PutUtf8(char* out, char32_t code) {
    if (code < 0x80) {
        *out = static_cast<char>(code);
        return out + 1;
    }
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    if (code < 0x800) {
        out[0] = static_cast<char>(0xC0 | (code >> 6));
        out[1] = static_cast<char>(0x80 | (code & 0x3F));
        return out + 2;
    }
    if (code < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (code >> 12));
        out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (code & 0x3F));
        return out + 3;
    }
    out[0] = static_cast<char>(0xF0 | (code >> 18));
    out[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (code & 0x3F));
    return out + 4;
}

// Appends the UTF-8 form of a code point, as PutUtf8 writes it.
inline void AppendUtf8(char32_t code, std::string& out) {
    char bytes[kUtf8Room];
    out.append(bytes, PutUtf8(bytes, code));
}

// The length (1 to 4) of the valid UTF-8 sequence that starts at text[i], its code point stored
// in `code`; 0 when none starts there, and `code` is then of no use. Not valid: a continuation
// byte in the lead, the leads C0, C1 and F5 to FF, a sequence cut short by the end of the text or
// by a byte that is no continuation, an overlong form, a surrogate, anything beyond U+10FFFF.
// Each caller decides what an invalid byte becomes (a replacement, an escape, a byte of its own).
inline std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& code) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1Fu, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0Fu, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07u, minimum = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        code = (code << 6) | (c & 0x3Fu);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// True for the bytes 80 to BF, which never begin a character: a cut placed before one would
// split a character.
constexpr bool IsUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace tessaro
