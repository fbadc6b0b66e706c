#pragma once

#include <cstdint>

#include "intake/readers/DibHeader.h"
#include "intake/RowSink.h"

namespace tessaro {

// Turns one stored row of an uncompressed bitmap (RowBytes() bytes) into RGBA.
class DibRowDecoder {
  public:
    DibRowDecoder(const DibHeader& header, const DibPalette& palette)
        : header_(header), palette_(palette) {}

    // Whether the picture's alpha channel is to be honoured; false (the default) makes every
    // pixel opaque. A 32-bit picture whose alpha channel is zero throughout was written by a
    // program that did not fill it, so callers switch it on only after seeing a non-zero alpha.
    void UseAlpha(bool use) { useAlpha_ = use && header_.alpha.bits > 0; }
    bool HasAlphaChannel() const { return header_.alpha.bits > 0; }

    // True when any pixel of the row has a non-zero alpha value.
    bool AnyAlpha(const std::uint8_t* row) const;

    void Decode(const std::uint8_t* row, std::uint8_t* rgba) const;

  private:
    std::uint32_t PixelAt(const std::uint8_t* row, std::uint32_t x) const;

    const DibHeader& header_;
    const DibPalette& palette_;
    bool useAlpha_ = false;
};

// For a picture without pixels: one empty row per wanted row, so that the sink still sees every
// row the size promised, and nothing allocated for the width.
void DeliverEmptyRows(std::uint32_t height, RowSink& sink);

// Writes the palette colours of width indices as RGBA; indices may point to the start of rgba
// itself, each row expanding in place.
void IndicesToRgba(const std::uint8_t* indices, std::uint32_t width, const DibPalette& palette,
                   std::uint8_t* rgba);

}  // namespace tessaro
