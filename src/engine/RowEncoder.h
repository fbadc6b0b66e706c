#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/CellMapping.h"
#include "engine/DocumentMode.h"
#include "engine/GlyphRamp.h"
#include "engine/Raster.h"

namespace tessaro {

// The ramp slot a pixel's lightness chooses (see CellMapping.h).
inline int SlotOfPixel(Pixel p) {
    const unsigned r = RedOf(p);
    const unsigned g = GreenOf(p);
    const unsigned b = BlueOf(p);
    const unsigned largest = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const unsigned smallest = r < g ? (r < b ? r : b) : (g < b ? g : b);
    return SlotBySum()[largest + smallest];
}

// Calls visit(colour, start, count) for each maximal sequence of exactly equal pixels in row y,
// left to right. Every writer of a document's rows groups them here, so the page, its preview and
// its copy agree on where a run begins and ends.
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

// A ramp with each slot's cell text looked up once and kept in a fixed 8-byte cell, so that
// encoding a pixel is two table reads and one 8-byte copy.
class EncodedRamp {
  public:
    static constexpr std::size_t kCellBytes = 8;

    explicit EncodedRamp(const GlyphRamp& ramp);

    std::string_view TextForSlot(int slot) const {
        const Cell& cell = cells_[static_cast<std::size_t>(slot)];
        return {cell.bytes.data(), cell.size};
    }

    // The cell's text padded to kCellBytes; only the first TextForSlot(slot).size() count.
    const char* PaddedText(int slot) const {
        return cells_[static_cast<std::size_t>(slot)].bytes.data();
    }

  private:
    struct Cell {
        std::array<char, kCellBytes> bytes{};
        std::size_t size = 0;
    };
    std::array<Cell, GlyphRamp::kSlots> cells_;
};

// Appends the text of pixel row y to line: one run per maximal sequence of exactly equal pixels,
// bare in Monochrome, as <font color="#RRGGBB">…</font> otherwise. A picture without columns
// gives an empty text.
void EncodeRow(const Raster& picture, int y, const EncodedRamp& ramp, DocumentMode mode,
               std::string& line);
void EncodeRow(const Raster& picture, int y, const GlyphRamp& ramp, DocumentMode mode,
               std::string& line);

}  // namespace tessaro
