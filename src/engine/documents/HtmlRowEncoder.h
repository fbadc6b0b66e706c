#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/DocumentMode.h"
#include "engine/Ramps.h"
#include "engine/Raster.h"
#include "engine/documents/TerminalDocument.h"
#include "engine/ramp/SlotMapping.h"

namespace tessaro {

// A ramp for the HTML page, with each slot's cell text looked up once and kept in a fixed 8-byte
// cell, so that encoding a pixel is two table reads and one 8-byte copy.
class HtmlRamp {
  public:
    static constexpr std::size_t kCellBytes = 8;

    explicit HtmlRamp(const GlyphRamp& ramp);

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
void EncodeHtmlRow(const Raster& picture, int y, const HtmlRamp& ramp, DocumentMode mode,
                   std::string& line);
void EncodeHtmlRow(const Raster& picture, int y, const GlyphRamp& ramp, DocumentMode mode,
                   std::string& line);

}  // namespace tessaro
