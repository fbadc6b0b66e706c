#include "engine/documents/ShownText.h"

#include <new>

#include "base/Error.h"
#include "engine/documents/TerminalDocument.h"

namespace tessaro {
namespace {

// Raster widths are ints, so every position in a line fits.
std::uint32_t Narrow(std::size_t n) {
    return static_cast<std::uint32_t>(n);
}

void ShowRow(const Raster& picture, int y, const GlyphRamp& ramp, bool coloured, ShownLine& line) {
    line.text.reserve(static_cast<std::size_t>(picture.Width()));
    ForEachRun(picture, y, [&](Pixel colour, std::size_t start, std::size_t count) {
        line.text.append(count, ramp[static_cast<std::size_t>(RampSlotOf(colour))]);
        if (coloured) line.runs.push_back({Narrow(start), Narrow(count), colour});
    });
    if (!coloured && !line.text.empty()) line.runs.push_back({0, Narrow(line.text.size()), kBlack});
}

}  // namespace

std::vector<ShownLine> ShowDocumentBody(const Raster& picture, const GlyphRamp& ramp,
                                        DocumentMode mode) {
    try {
        std::vector<ShownLine> lines(static_cast<std::size_t>(picture.Height()));
        for (int y = 0; y < picture.Height(); ++y) {
            ShowRow(picture, y, ramp, IsColoured(mode), lines[static_cast<std::size_t>(y)]);
        }
        return lines;
    } catch (const std::bad_alloc&) {
        throw ResourceError();
    }
}

}  // namespace tessaro
