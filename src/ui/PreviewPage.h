#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "ui/PreviewSave.h"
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
// write, made from the same data so the two cannot differ. Each style's document is the
// converter's for the same picture and width with these options:
//   As saved            -m MODE                    (the window's mode)
//   Fitted ramp         -m MODE --ramp-kind fitted
//   ASCII, two colours  --symbols ascii        --cell-aspect 0.5
//   Blocks              --symbols block,quad   --cell-aspect 0.5
//   Sextants            --symbols sextant      --cell-aspect 0.5
//   Monochrome, area    -m mono --sample area  --cell-aspect 0.5
class PreviewPage {
  public:
    PreviewPage() = default;

    // Makes the page. The ramp styles take the ramp afresh (the letters from `letterSeed`); the
    // area styles read the file, at the picture's width. `cellGlyphs` gives the ASCII shapes of
    // "ASCII, two colours". Raises the ramp's, the reader's and the engine's errors, and
    // ResourceError when memory runs out.
    static PreviewPage Make(PreviewStyle style, const PreviewSource& source, GlyphSource& glyphs,
                            CellGlyphSource& cellGlyphs, std::uint64_t letterSeed);

    PreviewStyle Style() const { return style_; }
    // A page of styled cells (Cells), or of a ramp's lines (Lines).
    bool Styled() const { return IsSymbolStyle(style_); }
    const std::vector<ShownLine>& Lines() const { return lines_; }
    const CellGrid& Cells() const { return grid_; }
    // What a ramp style's page was made with, so that the frames of a moving picture are made
    // alike: its ramp and the mode of its colours.
    const GlyphRamp& Ramp() const { return ramp_; }
    DocumentMode RampMode() const { return mode_; }

    // The whole HTML document of the page, as the converter writes it for the same style; a
    // styled page with the fonts it embeds.
    std::string DocumentBytes() const;

    // Writes the page in `format` to out through the converter's writer for it (`name` naming
    // the file in its errors): the HTML page DocumentBytes gives, or a picture of it at the
    // page's own cell size.
    void Write(std::FILE* out, SaveFormat format, const std::string& name = {}) const;
    // Writes it as the file `path`, under a temporary name renamed onto path once complete: a
    // write that fails leaves whatever stood there before. Raises the writers' errors and the
    // IoError of the file.
    void Save(SaveFormat format, const std::string& path) const;

  private:
    void MakeRampPage(const Raster& picture, DocumentMode mode, const GlyphRamp& ramp);
    void MakeSymbolPage(const PreviewSource& source, CellGlyphSource& cellGlyphs);

    PreviewStyle style_ = PreviewStyle::AsSaved;
    // The ramp styles.
    Raster picture_;
    DocumentMode mode_ = DocumentMode::Characters;
    GlyphRamp ramp_;
    std::vector<ShownLine> lines_;
    // The symbol styles.
    CellGrid grid_;
    StyledPage page_;
};

// The symbol sets a symbol style draws with; none for the others.
SymbolSets SymbolSetsOf(PreviewStyle style);

}  // namespace tessaro
