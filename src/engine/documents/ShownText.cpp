// The ramp's page as the window's preview shows it.
#include <new>

#include "base/Error.h"
#include "engine/Documents.h"
#include "engine/documents/CellLineWriting.h"

namespace tessaro {
namespace {

// Raster widths are ints, so every position in a line fits.
std::uint32_t Narrow(std::size_t n) {
    return static_cast<std::uint32_t>(n);
}

void ShowLine(const Cell* cells, std::size_t columns, bool coloured, ShownLine& line) {
    line.text.reserve(columns);
    ForEachColourRun(cells, columns, [&](const Cell& run, std::size_t start, std::size_t count) {
        // The ramp's glyphs are printable ASCII, one byte each.
        for (std::size_t x = start; x < start + count; ++x)
            line.text += static_cast<char>(cells[x].glyph);
        if (coloured) line.runs.push_back({Narrow(start), Narrow(count), run.foreground});
    });
    if (!coloured && !line.text.empty()) line.runs.push_back({0, Narrow(line.text.size()), kBlack});
}

}  // namespace

std::vector<ShownLine> ShowDocumentBody(const Raster& picture, const GlyphRamp& ramp,
                                        DocumentMode mode) {
    try {
        const RampCellLines cells(picture, ramp, IsColoured(mode));
        std::vector<Cell> scratch(static_cast<std::size_t>(cells.Columns()));
        std::vector<ShownLine> lines(static_cast<std::size_t>(cells.Lines()));
        for (int y = 0; y < cells.Lines(); ++y) {
            ShowLine(cells.LineCells(y, scratch.data()), scratch.size(), IsColoured(mode),
                     lines[static_cast<std::size_t>(y)]);
        }
        return lines;
    } catch (const std::bad_alloc&) {
        throw ResourceError();
    }
}

}  // namespace tessaro
