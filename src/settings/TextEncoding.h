#pragma once

#include <string>
#include <string_view>

namespace tessaro {

// How a settings file is stored on disk. Files with a byte-order mark keep their Unicode form;
// every other file is single-byte Windows-1252, which stands in for the system's ANSI code page.
enum class TextEncoding { kAnsi, kUtf8, kUtf16Le, kUtf16Be };

struct DecodedText {
    TextEncoding encoding = TextEncoding::kAnsi;
    std::string utf8;  // the content without its mark, as UTF-8
};

// Looks for the marks of UTF-8, UTF-16 LE and UTF-16 BE, in that order, and converts the rest to
// UTF-8. Broken UTF-16 (lone surrogates, a dangling odd byte) becomes U+FFFD; bytes of a UTF-8
// file are passed through unchanged, so even a damaged file is written back as it was read.
DecodedText DecodeText(std::string_view bytes);

// The inverse: the mark of the encoding (none for ANSI) followed by the text. Characters that
// Windows-1252 cannot hold are written as '?'.
std::string EncodeText(std::string_view utf8, TextEncoding encoding);

// Windows-1252 single bytes to UTF-8 and back. The five bytes the code page leaves undefined map
// to the C1 controls of the same number, so every byte survives a round trip.
std::string Cp1252ToUtf8(std::string_view bytes);
std::string Utf8ToCp1252(std::string_view utf8);

// Compares two UTF-8 texts without regard to case: ASCII and the letters of Windows-1252
// (Latin-1 plus Š, Œ, Ž, Ÿ). Invalid bytes compare as themselves.
bool SameTextIgnoringCase(std::string_view a, std::string_view b);

}  // namespace tessaro
