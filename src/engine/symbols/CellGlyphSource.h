#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/FontChoice.h"
#include "engine/symbols/SymbolSet.h"

namespace tessaro {

// The shapes of the printable ASCII characters, for the ascii symbol set: how much of each
// sub-sample of a terminal's cell each inks. The cell is the font's advance wide and its line
// (ascent + descent) high, the character standing on its baseline as a terminal or a browser
// draws it.
class CellGlyphSource {
  public:
    virtual ~CellGlyphSource() = default;

    // Character c is 32..126.
    virtual SubsampleInk Cover(char c) = 0;
    // The font file the shapes come from, once the first Cover has opened it; "" when unknown.
    virtual std::string FontFile() const { return {}; }
    // What decided that it is this file (see GlyphSource::Choice).
    virtual std::optional<FontChoice> Choice() const { return FontChoice{}; }
};

// The cell shapes of the monospace font a terminal and the styled pages show (fontconfig's
// "DejaVu Sans Mono", else its "monospace"), drawn by FreeType with smoothing at three pixels per
// sub-sample across. The font is opened at the first Cover and held until destruction. Raises
// Error (ErrorReason::NoFont) when fontconfig offers no font file, or one that cannot be read.
class FontconfigCellGlyphs : public CellGlyphSource {
  public:
    FontconfigCellGlyphs();
    ~FontconfigCellGlyphs() override;
    FontconfigCellGlyphs(const FontconfigCellGlyphs&) = delete;
    FontconfigCellGlyphs& operator=(const FontconfigCellGlyphs&) = delete;

    SubsampleInk Cover(char c) override;
    std::string FontFile() const override;
    std::optional<FontChoice> Choice() const override { return FontconfigChoice(); }

  private:
    struct Font;
    std::unique_ptr<Font> font_;
};

}  // namespace tessaro
