#pragma once

#include <cstdint>
#include <memory>

#include "engine/Cells.h"
#include "engine/Raster.h"
#include "engine/symbols/SymbolSet.h"
#include "engine/symbols/SymbolStyle.h"

namespace tessaro {

// The styled cells of a picture given as sub-samples: subsamples is (columns · grid.x) ×
// (lines · grid.y) pixels laid out as SubsampleGrid.h says, for table.grid (kSymbolGrid); a
// remainder of a cell at the right or bottom edge is ignored.
//
// Each cell takes the symbol whose coverage mask, drawn in its best colours, comes nearest to
// the cell's sub-samples (squared error, channels weighted by kChannelWeights):
// - in colour, the foreground is the mean of the sub-samples the symbol inks and the background
//   the mean of the others; the cell's two clusters of colour preselect the few symbols whose
//   masks split them best, and of those the one with the least error wins;
// - with foregroundOnly the background is the backdrop's, left unset;
// - monochrome matches the tone alone against the default colours of the backdrop, weighing
//   both the shape and the cell's mean tone, and sets no colours.
// Colours are then brought into the style's palette, and dithering spreads what the palette or
// the symbols' tones could not show. An empty table gives spaces. Raises ResourceError when
// memory runs out.
CellGrid MatchSymbols(const Raster& subsamples, const SymbolTable& table, const SymbolStyle& style);

// The same cells, matched a line at a time while the sub-samples still arrive (AreaStreaming):
// each line as soon as its rows of sub-samples are final, the rest at the end. The result is
// MatchSymbols' to the byte. The sub-samples are the same raster, at its final size, at every
// call; table must outlive this.
class SymbolLines {
  public:
    SymbolLines(const SymbolTable& table, const SymbolStyle& style);
    ~SymbolLines();
    SymbolLines(const SymbolLines&) = delete;
    SymbolLines& operator=(const SymbolLines&) = delete;

    // What matching a picture of columns × lines cells holds besides its sub-samples: the cells,
    // and the two lines of error that dithering carries. Saturates rather than wraps.
    static std::uint64_t HeldBytes(std::uint64_t columns, std::uint64_t lines);

    // Matches every line not matched yet that lies wholly within the first finalRows rows.
    void MatchUpTo(const Raster& subsamples, std::uint64_t finalRows);
    // Matches the lines left and gives the cells.
    CellGrid Finish(const Raster& subsamples);

  private:
    class Matcher;
    const SymbolTable& table_;
    SymbolStyle style_;
    std::unique_ptr<Matcher> matcher_;
    int matched_ = 0;
};

}  // namespace tessaro
