#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "ui/CellPicture.h"
#include "ui/PreviewStyle.h"

namespace tessaro {

// What the preview is asked to show: the main window's displayed picture (one pixel per
// character), its mode, and the file it was read from, which the area-sampled styles read again.
struct PreviewSource {
    Raster picture;
    DocumentMode mode = DocumentMode::Characters;
    std::string fileName;
};

// The page of one style: what the preview paints, and the document "Copy as HTML" and "Save…"
// write, made from the same data so the two cannot differ.
class PreviewPage {
  public:
    PreviewPage() = default;

    // Makes the page. The ramp styles take the ramp afresh (the letters from `letterSeed`); the
    // symbol styles read the file. Raises the ramp's, the reader's and the engine's errors, and
    // ResourceError when memory runs out.
    static PreviewPage Make(PreviewStyle style, const PreviewSource& source, GlyphSource& glyphs,
                            std::uint64_t letterSeed);

    PreviewStyle Style() const { return style_; }
    // A page of styled cells (Cells), or of a ramp's lines (Lines).
    bool Styled() const { return IsSymbolStyle(style_); }
    const std::vector<ShownLine>& Lines() const { return lines_; }
    const CellPicture& Cells() const { return cells_; }

    // The whole HTML document of the page, as the converter writes it for the same style.
    std::string DocumentBytes() const;

  private:
    PreviewStyle style_ = PreviewStyle::AsSaved;
    // The ramp styles.
    Raster picture_;
    DocumentMode mode_ = DocumentMode::Characters;
    GlyphRamp ramp_;
    std::vector<ShownLine> lines_;
    // The symbol styles.
    CellPicture cells_;
};

// Whether this build can make the style's page; the symbol styles need the engine's styled
// cells.
bool StyleAvailable(PreviewStyle style);

}  // namespace tessaro
