#pragma once
// The text font of a picture of a page: the characters that are no mosaic symbol, drawn from the
// very font file the matcher measured, scaled so that its advance is the cell's width and its
// em stretched with the cell as the page's cell would be. Internal to the engine.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Documents.h"
#include "engine/FreeTypeHandles.h"

namespace tessaro {

class TextFace {
  public:
    // Opens the font's face; a font without a path is fontconfig's choice (MatchedTextFont).
    // Raises Error (NoFont) when there is none or it cannot be read.
    TextFace(const TextFontFile& font, const ExportCell& cell);

    // The glyph's smoothed ink over one cell, cell.width × cell.height bytes row by row, standing
    // on the baseline at round(12/16 · height) and cut off at the cell's edges. All zero for a
    // character the font does not have.
    std::vector<std::uint8_t> Coverage(char32_t code);

    // The glyph's outline as SVG path data in pixels, from the cell's left edge on its baseline
    // (y down); empty for a character the font does not have or one without ink.
    std::string OutlinePath(char32_t code);

    const std::string& File() const { return file_; }
    int FaceIndex() const { return faceIndex_; }

  private:
    std::string file_;
    int faceIndex_ = 0;
    LibraryPtr library_;
    FacePtr face_;
    ExportCell cell_;
    int baseline_ = 0;
    double scaleX_ = 1;  // pixels per font unit across
    double scaleY_ = 1;  // and down
};

// The cell's baseline in pixels from its top: where the page's baseline lies, 12 of 16.
int BaselineOf(const ExportCell& cell);

}  // namespace tessaro
