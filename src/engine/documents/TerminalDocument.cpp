/*
 * Writes a raster to a terminal or text file, one line per pixel row, by passing each row to the
 * encoders of TerminalRows.
 */
#include "engine/documents/TerminalDocument.h"

namespace tessaro {

void WriteTextDocument(std::FILE* out, const Raster& picture, const GlyphRamp& ramp,
                       const std::string& name) {
    DocumentStream stream(out, name, "\n");
    const TerminalRamp cells(ramp);
    WriteDocumentRows(stream, picture.Height(),
                      [&](int y, std::string& line) { EncodeTextRow(picture, y, cells, line); });
    stream.Flush();
}

void WriteAnsiDocument(std::FILE* out, const Raster& picture, const GlyphRamp& ramp,
                       TerminalColours colours, const std::string& name) {
    DocumentStream stream(out, name, "\n");
    // Built once for all rows; it replaces ramp characters outside printable ASCII with '?', so
    // none can act as a control code.
    const TerminalRamp cells(ramp);
    WriteDocumentRows(stream, picture.Height(), [&](int y, std::string& line) {
        EncodeAnsiRow(picture, y, cells, colours, line);
    });
    stream.Flush();
}

}  // namespace tessaro
