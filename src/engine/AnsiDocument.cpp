/*
 * Encodes a picture row by row into the stream's pending text, ending each line before the next
 * row starts, and flushes after the last.
 */
#include "engine/AnsiDocument.h"

#include <new>

#include "base/Error.h"
#include "engine/DocumentStream.h"

namespace tessaro {

void WriteAnsiDocument(std::FILE* out, const Raster& picture, const GlyphRamp& ramp,
                       TerminalColours colours, const std::string& name) {
    DocumentStream stream(out, name, "\n");
    const TerminalRamp cells(ramp);
    try {
        for (int y = 0; y < picture.Height(); ++y) {
            EncodeAnsiRow(picture, y, cells, colours, stream.Pending());
            stream.EndLine();
        }
    } catch (const std::bad_alloc&) {
        // Callers thus see ResourceError, not the library's exception.
        throw ResourceError();
    }
    stream.Flush();
}

}  // namespace tessaro
