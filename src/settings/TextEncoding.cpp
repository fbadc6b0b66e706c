/*
 * Converts settings text between the bytes on disk and the UTF-8 used in memory. DecodeText picks
 * the encoding from the leading mark and strips it; handing the returned encoding to EncodeText
 * puts the mark back and keeps the file's form. The UTF-16 and Windows-1252 encoders and the
 * comparison read UTF-8 through NextCodePoint, whose out-of-range values for broken bytes they
 * must deal with themselves. The functions share constant tables and marks but no changing state.
 */
#include "settings/TextEncoding.h"

#include <array>
#include <cstdint>

#include "base/Utf8.h"

namespace tessaro {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Code points above Unicode's range stand for single invalid bytes while comparing.
constexpr char32_t kInvalidByteBase = 0x110000;

// Indexed by byte minus 0x80, so byte 0x80 gives U+20AC. Utf8ToCp1252 searches the same table
// backwards, so the entries must stay distinct for the way back to be unambiguous.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Where char is signed, a byte such as 0xE4 would be negative and spoil the shifts, comparisons
// and table indexes built on it.
std::uint8_t ByteAt(std::string_view s, std::size_t i) {
    return static_cast<std::uint8_t>(s[i]);
}

// Reads one code point at `i` and advances past it. A byte that starts no valid, shortest-form
// sequence yields kInvalidByteBase + that byte and advances by one.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    char32_t cp = 0;
    const std::size_t length = DecodeUtf8(s, i, cp);
    // The caller must ensure i < s.size(). A stray 0xFF yields 0x1100FF, and stepping one byte
    // lets decoding resume at the very next position.
    if (length == 0) return kInvalidByteBase + ByteAt(s, i++);
    i += length;
    return cp;
}

std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    auto unitAt = [&](std::size_t k) -> char32_t {
        const char32_t a = ByteAt(bytes, k), b = ByteAt(bytes, k + 1);
        return bigEndian ? (a << 8) | b : (b << 8) | a;
    };
    std::string out;
    out.reserve(bytes.size());
    std::size_t k = 0;
    for (; k + 1 < bytes.size(); k += 2) {
        const char32_t unit = unitAt(k);
        // A pair needs bytes k to k + 3. A high surrogate without a low one after it falls through
        // to U+FFFD and consumes just itself, so the following unit is still decoded on its own.
        if (unit >= 0xD800 && unit <= 0xDBFF && k + 3 < bytes.size()) {
            const char32_t low = unitAt(k + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra k += 2 plus
                // the loop's own step then skip both units.
                AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), out);
                k += 2;
                continue;
            }
        }
        AppendUtf8((unit >= 0xD800 && unit <= 0xDFFF) ? kReplacement : unit, out);
    }
    // The loop ends with k equal to the size for an even length and one below it for an odd one,
    // so this catches the single leftover byte.
    if (k < bytes.size()) AppendUtf8(kReplacement, out);
    return out;
}

std::string EncodeUtf16(std::string_view utf8, bool bigEndian) {
    std::string out;
    // Two output bytes per input byte is the upper limit: ASCII and broken bytes reach it, longer
    // sequences need less.
    out.reserve(utf8.size() * 2);
    auto putUnit = [&](char32_t unit) {
        const char hi = static_cast<char>(static_cast<std::uint8_t>(unit >> 8));
        const char lo = static_cast<char>(static_cast<std::uint8_t>(unit));
        out.push_back(bigEndian ? hi : lo);
        out.push_back(bigEndian ? lo : hi);
    };
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = NextCodePoint(utf8, i);
        if (cp >= kInvalidByteBase) cp = kReplacement;
        if (cp >= 0x10000) {
            // 0x1F600 less 0x10000 is 0xF600; its upper bits 0x3D give D83D and its lower ten bits
            // 0x200 give DE00.
            putUnit(0xD800 + ((cp - 0x10000) >> 10));
            putUnit(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            putUnit(cp);
        }
    }
    return out;
}

char32_t FoldCase(char32_t cp) {
    if (cp >= 'A' && cp <= 'Z') return cp + 32;
    // 0xD7 is the multiplication sign, which sits among the capitals but has no lower case. 0xDF
    // (ß) lies outside the range and stays as it is.
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 32;
    switch (cp) {
        case 0x0160:
            return 0x0161;
        case 0x0152:
            return 0x0153;
        case 0x017D:
            return 0x017E;
        case 0x0178:
            return 0x00FF;
        default:
            return cp;
    }
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

}  // namespace

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint8_t b = ByteAt(bytes, i);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
        } else {
            AppendUtf8(b < 0xA0 ? kCp1252High[b - 0x80u] : char32_t{b}, out);
        }
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodePoint(utf8, i);
        // Stays '?' when the table has no match, which also covers broken UTF-8 bytes, since their
        // values start at 0x110000.
        char byte = '?';
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            byte = static_cast<char>(static_cast<std::uint8_t>(cp));
        } else {
            for (std::size_t k = 0; k < kCp1252High.size(); ++k) {
                if (kCp1252High[k] == cp) byte = static_cast<char>(0x80 + k);
            }
        }
        out.push_back(byte);
    }
    return out;
}

DecodedText DecodeText(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Mark)) {
        return {TextEncoding::kUtf8, std::string(bytes.substr(kUtf8Mark.size()))};
    }
    if (bytes.starts_with(kUtf16LeMark)) {
        return {TextEncoding::kUtf16Le, DecodeUtf16(bytes.substr(kUtf16LeMark.size()), false)};
    }
    if (bytes.starts_with(kUtf16BeMark)) {
        return {TextEncoding::kUtf16Be, DecodeUtf16(bytes.substr(kUtf16BeMark.size()), true)};
    }
    // Without a mark the bytes are not tested for being UTF-8: C3 A4 becomes two characters. Empty
    // input also ends here, as ANSI with empty text.
    return {TextEncoding::kAnsi, Cp1252ToUtf8(bytes)};
}

std::string EncodeText(std::string_view utf8, TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::kUtf8:
            return std::string(kUtf8Mark) + std::string(utf8);
        case TextEncoding::kUtf16Le:
            return std::string(kUtf16LeMark) + EncodeUtf16(utf8, false);
        case TextEncoding::kUtf16Be:
            return std::string(kUtf16BeMark) + EncodeUtf16(utf8, true);
        case TextEncoding::kAnsi:
            break;
    }
    return Utf8ToCp1252(utf8);
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (FoldCase(NextCodePoint(a, i)) != FoldCase(NextCodePoint(b, j))) return false;
    }
    // Both texts must be used up, otherwise "ab" would equal "abc".
    return i == a.size() && j == b.size();
}

}  // namespace tessaro
