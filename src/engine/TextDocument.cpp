/*
 * Each pixel row is encoded into the stream's pending line, which is ended before the next row
 * starts.
 */
#include "engine/TextDocument.h"

#include <new>

#include "base/Error.h"
#include "engine/DocumentStream.h"
#include "engine/TerminalRows.h"

namespace tessaro {

void WriteTextDocument(std::FILE* out, const Raster& picture, const GlyphRamp& ramp,
                       const std::string& name) {
    // LF is passed explicitly; the HTML pages use the default ending, CR LF.
    DocumentStream stream(out, name, "\n");
    const TerminalRamp cells(ramp);
    try {
        for (int y = 0; y < picture.Height(); ++y) {
            EncodeTextRow(picture, y, cells, stream.Pending());
            stream.EndLine();
        }
    } catch (const std::bad_alloc&) {
        throw ResourceError();
    }
    // A picture of height 0 skips the loop and still flushes.
    stream.Flush();
}

}  // namespace tessaro
