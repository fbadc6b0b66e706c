#pragma once

#include "engine/Documents.h"
#include "engine/documents/DocumentStream.h"

namespace tessaro {

// WriteHtml's three parts on their own, for a writer that must see one part reach the file
// before it makes the next (the window's save): the lines before the cells, the cells' lines,
// and the closing lines. The cells' lines raise ResourceError when memory runs out.
void WriteHtmlOpening(DocumentStream& stream, const HtmlPage& page);
void WriteHtmlLines(DocumentStream& stream, const CellLines& lines, const HtmlPage& page);
void WriteHtmlClosing(DocumentStream& stream);

}  // namespace tessaro
