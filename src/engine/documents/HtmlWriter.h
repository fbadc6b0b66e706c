#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "engine/Documents.h"
#include "engine/documents/DocumentStream.h"

namespace tessaro {

// WriteHtml's three parts on their own, for a writer that must see one part reach the file
// before it makes the next (the window's save): the lines before the cells, the cells' lines,
// and the closing lines. The cells' lines raise ResourceError when memory runs out.
// headExtra, when given, adds lines to the head after the page's own (a page without a style then
// has a head too).
void WriteHtmlOpening(DocumentStream& stream, const HtmlPage& page,
                      const std::function<void(DocumentStream&)>& headExtra = {});
void WriteHtmlLines(DocumentStream& stream, const CellLines& lines, const HtmlPage& page);
void WriteHtmlClosing(DocumentStream& stream);

// One line of cells as the page's body shows it (its runs, tags and entities), appended to line,
// and the most bytes a cell can take there.
void AppendHtmlLine(const Cell* cells, std::size_t columns, bool styled, std::string& line);
std::size_t HtmlCellRoom(bool styled);

}  // namespace tessaro
