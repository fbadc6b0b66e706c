#pragma once

#include <optional>
#include <string>

#include "engine/FontChoice.h"
#include "engine/Raster.h"

namespace tessaro {

// Side of the square surface glyphs are drawn on while the ramp is measured.
constexpr int kGlyphSurfaceSize = 20;
// Only the top-left square of this side is cleared and counted.
constexpr int kMeasureSize = 8;

// Draws single characters the way an 8 point "Courier" text cell at 96 dpi looks at (0, 0):
// the cell's background opaque white, the glyph's ink exactly black (monochrome, no smoothing),
// so that counting black pixels measures ink. The ramp builder calls Begin once, then Draw for
// every printable character, then End; a source may hold its font open in between.
class GlyphSource {
  public:
    virtual ~GlyphSource() = default;

    virtual void Begin() {}
    virtual void End() noexcept {}

    // Draws character c (32..126) into surface, which is kGlyphSurfaceSize square.
    virtual void Draw(char c, Raster& surface) = 0;

    // The font file the glyphs come from, once Begin has found it; empty when they come from no
    // file (a test's drawing), which keeps them out of the glyph cache.
    virtual std::string FontFile() const { return {}; }
    // What decided that it is this file, once Begin has found it; nothing when that cannot be
    // told, which keeps the glyphs out of the cache too.
    virtual std::optional<FontChoice> Choice() const { return FontChoice{}; }
};

// Begins drawing on a glyph source and ends it however the scope is left.
class GlyphSession {
  public:
    explicit GlyphSession(GlyphSource& glyphs) : glyphs_(glyphs) { glyphs_.Begin(); }
    ~GlyphSession() { glyphs_.End(); }
    GlyphSession(const GlyphSession&) = delete;
    GlyphSession& operator=(const GlyphSession&) = delete;

  private:
    GlyphSource& glyphs_;
};

}  // namespace tessaro
