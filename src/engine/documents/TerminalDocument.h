#pragma once
// What every document writer shares, whatever it writes (HTML, ANSI, text): the lightness slot of
// a pixel, the walk over a row's runs of equal pixels, and the loop over a document's rows; and
// the two writers for a terminal.

#include <cstddef>
#include <cstdio>
#include <new>
#include <string>

#include "base/Error.h"
#include "engine/Ramps.h"
#include "engine/Raster.h"
#include "engine/documents/DocumentStream.h"
#include "engine/documents/TerminalRows.h"
#include "engine/ramp/SlotMapping.h"

namespace tessaro {

// The ramp slot a pixel's lightness chooses (see SlotMapping.h). Every writer and the preview
// look it up here.
inline int RampSlotOf(Pixel p) {
    const unsigned r = RedOf(p);
    const unsigned g = GreenOf(p);
    const unsigned b = BlueOf(p);
    const unsigned largest = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const unsigned smallest = r < g ? (r < b ? r : b) : (g < b ? g : b);
    return SlotBySum()[largest + smallest];
}

// Calls visit(colour, start, count) for each maximal sequence of exactly equal pixels in row y,
// left to right. Every writer of a document's rows groups them here, so the page, its preview,
// its copy and the terminal's text agree on where a run begins and ends.
template <typename Visit>
inline void ForEachRun(const Raster& picture, int y, Visit&& visit) {
    const auto width = static_cast<std::size_t>(picture.Width());
    const Pixel* row = picture.Row(y);
    std::size_t x = 0;
    while (x < width) {
        const Pixel colour = row[x];
        const std::size_t start = x;
        while (++x < width && row[x] == colour) {
        }
        visit(colour, start, x - start);
    }
}

// The one row loop of every document: for each of `lines` lines, encode(line, text) appends the
// line's text, and the stream ends the line. Memory running out while a line is built raises
// ResourceError; a failing write raises the stream's IoError.
template <typename Encode>
inline void WriteDocumentRows(DocumentStream& stream, int lines, Encode&& encode) {
    try {
        for (int y = 0; y < lines; ++y) {
            encode(y, stream.Pending());
            stream.EndLine();
        }
    } catch (const std::bad_alloc&) {
        throw ResourceError();
    }
}

// Writes picture as bare characters, one line per pixel row ended by LF, and flushes. Raises
// IoError at the first failing write (naming `name` when given) and ResourceError when memory
// runs out; out keeps what it took before.
void WriteTextDocument(std::FILE* out, const Raster& picture, const GlyphRamp& ramp,
                       const std::string& name = {});

// Writes picture for a terminal: one line per pixel row ended by LF, each coloured run opened by
// its SGR sequence and each line closed by the colour reset (see EncodeAnsiRow); with None, the
// bare characters. Flushes at the end. Errors as WriteTextDocument's; out keeps what it took
// before, which ends after a whole line.
void WriteAnsiDocument(std::FILE* out, const Raster& picture, const GlyphRamp& ramp,
                       TerminalColours colours, const std::string& name = {});

}  // namespace tessaro
