#pragma once
// The table directory of a TrueType or OpenType file (sfnt), read and written: the frame that the
// WOFF2 writer and the text font's rescaling take apart and put together again.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessaro::fonts {

struct SfntTable {
    std::string_view tag;  // four characters, as the file spells it
    std::span<const std::uint8_t> data;
};

struct Sfnt {
    std::uint32_t version = 0;  // 0x00010000 for TrueType outlines, 'OTTO' for CFF
    std::vector<SfntTable> tables;

    // The table of that tag; empty when the font has none.
    std::span<const std::uint8_t> Table(std::string_view tag) const;
};

// The tables of one font (no collection), in the file's order, viewing sfnt's bytes. Raises
// Error (ErrorReason::FontUnusable) when the directory is cut short, lists no table or a table
// beyond the file's end, or the tables add up to more than any page's font could hold.
Sfnt ReadSfnt(std::span<const std::uint8_t> sfnt);

struct OwnedTable {
    std::string tag;
    std::vector<std::uint8_t> data;
};

// A font file of these tables, sorted by tag, each padded to four bytes with its checksum, and
// head's checkSumAdjustment set for the whole file (head must be there, at least 12 bytes).
std::vector<std::uint8_t> WriteSfnt(std::uint32_t version, std::vector<OwnedTable> tables);

// Big-endian fields, as every sfnt table stores them; the caller checks the bounds.
inline std::uint16_t Get16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]);
}
inline std::uint32_t Get32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t{Get16(b, at)} << 16 | Get16(b, at + 2);
}
inline void Set16(std::span<std::uint8_t> b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v >> 8);
    b[at + 1] = static_cast<std::uint8_t>(v);
}
inline void Set32(std::span<std::uint8_t> b, std::size_t at, std::uint32_t v) {
    Set16(b, at, v >> 16);
    Set16(b, at + 2, v & 0xFFFFu);
}

// The error of bytes that are no sound font.
[[noreturn]] void DamagedFont();

}  // namespace tessaro::fonts
