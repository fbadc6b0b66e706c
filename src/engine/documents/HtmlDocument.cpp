/*
 * Writes a picture as an HTML page: fixed opening lines, one encoded line per pixel row, fixed
 * closing lines. WriteHtmlDocument runs the three parts in that order over one DocumentStream and
 * flushes it at the end; HtmlDocumentBytes sends the same call into memory.
 */
#include "engine/documents/HtmlDocument.h"

#include <array>
#include <new>
#include <string_view>

#include "base/Error.h"
#include "base/Format.h"
#include "engine/documents/DocumentStream.h"
#include "engine/documents/HtmlRowEncoder.h"

namespace tessaro {
namespace {

// Each entry becomes a line of its own; the first is two literals joined by the compiler, so the
// doctype stays on one line.
constexpr std::array<std::string_view, 5> kPrologue = {
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" "
    "\"http://www.w3.org/TR/html4/strict.dtd\">",
    "<html>", "<body>", "<pre>", "<code>"};
constexpr std::array<std::string_view, 4> kEpilogue = {"</code>", "</pre>", "</body>", "</html>"};

template <std::size_t N>
void WriteLines(DocumentStream& stream, const std::array<std::string_view, N>& lines) {
    for (std::string_view line : lines) stream.Line(line);
}

}  // namespace

void WriteHtmlPrologue(DocumentStream& stream) {
    WriteLines(stream, kPrologue);
}

void WriteHtmlEpilogue(DocumentStream& stream) {
    WriteLines(stream, kEpilogue);
}

void WriteHtmlRows(DocumentStream& stream, const Raster& picture, const GlyphRamp& ramp,
                   DocumentMode mode) {
    // Prepared once for the whole picture and shared by every row.
    const HtmlRamp encoded(ramp);
    WriteDocumentRows(stream, picture.Height(), [&](int y, std::string& line) {
        EncodeHtmlRow(picture, y, encoded, mode, line);
    });
}

void WriteHtmlDocument(std::FILE* out, const Raster& picture, const GlyphRamp& ramp,
                       DocumentMode mode, const std::string& name) {
    DocumentStream stream(out, name);
    WriteHtmlPrologue(stream);
    WriteHtmlRows(stream, picture, ramp, mode);
    WriteHtmlEpilogue(stream);
    // Sends out what is still buffered and raises a late write failure here, while the caller can
    // still be told.
    stream.Flush();
}

std::string HtmlDocumentBytes(const Raster& picture, const GlyphRamp& ramp, DocumentMode mode) {
    // Written through the very code that writes files, so the bytes cannot drift from a saved
    // page.
    return BytesWrittenBy([&](std::FILE* out) { WriteHtmlDocument(out, picture, ramp, mode); });
}

}  // namespace tessaro
