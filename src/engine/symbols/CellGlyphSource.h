#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/FontChoice.h"
#include "engine/symbols/SymbolSet.h"

namespace tessaro {

// The share of a terminal cell's sub-samples each printable ASCII character inks, for the ascii
// symbol set: 0 (none) to 255 (all of it), sub-sample (x, y) at index y · 8 + x of the cell grid
// kSymbolGrid. The cell is the font's advance wide and its line (ascent + descent) high, the
// character standing on its baseline as a terminal or a browser draws it.
using CellCoverage = std::array<std::uint8_t, kMaskBits>;

class CellGlyphSource {
  public:
    virtual ~CellGlyphSource() = default;

    // Character c is 32..126.
    virtual CellCoverage Cover(char c) = 0;
    // The font file the shapes come from, once the first Cover has opened it; "" when unknown.
    virtual std::string FontFile() const { return {}; }
    // What decided that it is this file (see GlyphSource::Choice).
    virtual std::optional<FontChoice> Choice() const { return FontChoice{}; }
};

// The cell shapes of the monospace font a terminal and the styled pages show (fontconfig's
// "DejaVu Sans Mono", else its "monospace"), drawn by FreeType with smoothing at three pixels per
// sub-sample across. The font is opened at the first Cover and held until destruction. Raises
// Error (ErrorReason::NoFont) when fontconfig offers no font file, or one that cannot be read.
class FontconfigCellGlyphSource : public CellGlyphSource {
  public:
    FontconfigCellGlyphSource();
    ~FontconfigCellGlyphSource() override;
    FontconfigCellGlyphSource(const FontconfigCellGlyphSource&) = delete;
    FontconfigCellGlyphSource& operator=(const FontconfigCellGlyphSource&) = delete;

    CellCoverage Cover(char c) override;
    std::string FontFile() const override;
    std::optional<FontChoice> Choice() const override { return FontconfigChoice(); }

  private:
    struct Font;
    std::unique_ptr<Font> font_;
};

}  // namespace tessaro
