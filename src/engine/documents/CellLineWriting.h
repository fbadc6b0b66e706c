#pragma once
// What every writer of lines of cells shares: the loop over a document's lines, the one walk over
// a line's runs of equal colours, and the glyph and colour texts. Each writer builds a line in
// place through a plain pointer into room reserved for its worst case, then cuts the line back to
// what it used: a photograph makes nearly every cell a run of its own, and this keeps a cell's
// cost at a few copies.

#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "base/Utf8.h"
#include "base/Error.h"
#include "base/HexDigits.h"
#include "engine/Cells.h"
#include "engine/documents/DocumentStream.h"

namespace tessaro {

// Calls visit(first, start, count) for each maximal run of cells with the same colours in a line
// of `columns` cells, left to right; `first` is the run's first cell. Every writer and the
// preview group runs here, so the page, its preview, its copy and the terminal's text agree on
// where a run begins and ends.
template <typename Visit>
inline void ForEachColourRun(const Cell* cells, std::size_t columns, Visit&& visit) {
    std::size_t x = 0;
    while (x < columns) {
        const std::size_t start = x;
        while (++x < columns && cells[x].SameColours(cells[start])) {
        }
        visit(cells[start], start, x - start);
    }
}

// The one line loop of every document: for each line, encode(cells, columns, text) appends the
// line's text to what the stream holds, and the stream ends the line. Memory running out raises
// ResourceError; a failing write raises the stream's IoError.
template <typename Encode>
inline void WriteCellLines(DocumentStream& stream, const CellLines& lines, Encode&& encode) {
    try {
        const auto columns = static_cast<std::size_t>(lines.Columns());
        std::vector<Cell> scratch(columns);
        for (int y = 0; y < lines.Lines(); ++y) {
            encode(lines.LineCells(y, scratch.data()), columns, stream.Pending());
            stream.EndLine();
        }
    } catch (const std::bad_alloc&) {
        throw ResourceError();
    }
}

// Makes room for `bytes` more at the end of line and returns where they start; the caller writes
// through the pointer and cuts line back to where it stopped with CutAt.
inline char* Reserve(std::string& line, std::size_t bytes) {
    const std::size_t start = line.size();
    line.resize(start + bytes);
    return line.data() + start;
}

inline void CutAt(std::string& line, const char* end) {
    line.resize(static_cast<std::size_t>(end - line.data()));
}

inline char* Put(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// The most bytes a glyph takes in UTF-8.
inline constexpr std::size_t kGlyphRoom = kUtf8Room;

// Writes the UTF-8 form of a glyph (a scalar value; anything else gives U+FFFD).
inline char* PutGlyph(char* out, char32_t code) { return PutUtf8(out, code); }

// The bare glyphs of `count` cells.
inline char* PutGlyphs(char* out, const Cell* cells, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) out = PutGlyph(out, cells[i].glyph);
    return out;
}

// The one hex-colour writer of the pages: "#RRGGBB".
inline constexpr std::size_t kHexColourSize = 7;
inline char* PutHexColour(char* out, Pixel p) {
    *out++ = '#';
    std::memcpy(out, kHexDigits.digits[RedOf(p)], 2);
    std::memcpy(out + 2, kHexDigits.digits[GreenOf(p)], 2);
    std::memcpy(out + 4, kHexDigits.digits[BlueOf(p)], 2);
    return out + 6;
}

}  // namespace tessaro
