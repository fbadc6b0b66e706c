/*
 * Reduces each printable character to a 64-bit mask of its black pixels and paints such masks
 * back, so recorded glyphs can be replayed without a glyph source.
 */
#include "engine/ramp/GlyphInk.h"

namespace tessaro {
namespace {

// The square is 8 by 8, so pixel (3, 2) is bit 2 * 8 + 3 = 19; the one must be 64 bits wide, as
// shifts reach 63.
constexpr std::uint64_t Bit(int x, int y) {
    return std::uint64_t{1} << (y * kMeasureSize + x);
}

}  // namespace

GlyphInk RecordGlyphInk(GlyphSource& glyphs) {
    GlyphInk ink;
    Raster surface(kGlyphSurfaceSize, kGlyphSurfaceSize);
    const GlyphSession session(glyphs);
    for (std::size_t i = 0; i < GlyphInk::kCharacters; ++i) {
        // One surface serves all characters, so the previous one's ink would otherwise stay
        // wherever Draw leaves pixels alone.
        for (int y = 0; y < kMeasureSize; ++y)
            for (int x = 0; x < kMeasureSize; ++x) surface.Set(x, y, kWhite);
        glyphs.Draw(static_cast<char>(GlyphInk::kFirst + i), surface);
        std::uint64_t mask = 0;
        for (int y = 0; y < kMeasureSize; ++y)
            for (int x = 0; x < kMeasureSize; ++x)
                if (surface.At(x, y) == kBlack) mask |= Bit(x, y);
        ink.masks[i] = mask;
    }
    return ink;
}

void PaintGlyphInk(const GlyphInk& ink, char c, Raster& surface) {
    // Other characters, or a surface that is too small, leave the pixels as they were.
    if (c < GlyphInk::kFirst || c > GlyphInk::kLast) return;
    if (surface.Width() < kMeasureSize || surface.Height() < kMeasureSize) return;
    const std::uint64_t mask = ink.masks[static_cast<std::size_t>(c - GlyphInk::kFirst)];
    for (int y = 0; y < kMeasureSize; ++y)
        for (int x = 0; x < kMeasureSize; ++x)
            surface.Set(x, y, (mask & Bit(x, y)) != 0 ? kBlack : kWhite);
}

}  // namespace tessaro
