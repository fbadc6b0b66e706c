#pragma once

#include <cstdio>
#include <string>

#include "engine/DocumentMode.h"
#include "engine/Ramps.h"
#include "engine/Raster.h"
#include "engine/documents/DocumentStream.h"

namespace tessaro {

// Writes the whole document for picture (prologue, one line per pixel row, closing lines; CR LF
// after every line) to out and flushes it. Raises IoError at the first failing write; out keeps
// what it took before. The stream is neither opened nor closed here. `name`, when given, is the
// file the stream writes, named by the error.
void WriteHtmlDocument(std::FILE* out, const Raster& picture, const GlyphRamp& ramp,
                       DocumentMode mode, const std::string& name = {});

// The same document as WriteHtmlDocument writes, as bytes in memory (for the clipboard). Raises
// ResourceError when memory runs out.
std::string HtmlDocumentBytes(const Raster& picture, const GlyphRamp& ramp, DocumentMode mode);

// The document's three parts on their own, for a writer that must see one part reach the file
// before it makes the next (the desktop save). The rows raise ResourceError when memory runs out.
void WriteHtmlPrologue(DocumentStream& stream);
void WriteHtmlRows(DocumentStream& stream, const Raster& picture, const GlyphRamp& ramp,
                   DocumentMode mode);
void WriteHtmlEpilogue(DocumentStream& stream);

}  // namespace tessaro
