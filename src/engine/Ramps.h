#pragma once
// The character ramps as the engine's users see them: the 64 slots a pixel's lightness chooses
// from, how a ramp is built, and the glyph sources it is measured from (a font through fontconfig,
// and the cache that keeps what was measured). How a slot is chosen and how the measurement is
// kept on disk are the engine's insides (engine/ramp/, engine/GlyphCache.h, engine/FontChoice.h).

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DocumentMode.h"
#include "engine/Raster.h"

namespace tessaro {

// What a font matcher read to pick its font file: the environment variables it looks at and the
// files and folders it consults (its configuration, its font folders, its own caches). While each
// of them is as it was, it picks the same file again, so a cache of what was measured from that
// file can be trusted without asking the matcher: loading fontconfig's configuration alone costs
// about as much as the measurement the cache saves. engine/FontChoice.h tells and checks it.
struct FontChoice {
    std::vector<std::string> variables;
    std::vector<std::string> paths;
};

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

// Glyphs of the system's "Courier" as fontconfig resolves it (on Debian the URW font "Nimbus Mono
// PS" from fonts-urw-base35), rasterised by FreeType at 11 pixels per em without anti-aliasing.
// Begin opens the font and raises Error when fontconfig has no Courier-compatible font to offer:
// a fallback such as a proportional sans would give a meaningless ramp. End releases it again, so
// nothing is held between saves. One instance serves one thread at a time.
class FontconfigGlyphSource : public GlyphSource {
  public:
    // requestedFamily exists for tests; the program always asks for "Courier".
    explicit FontconfigGlyphSource(std::string requestedFamily = "Courier");
    ~FontconfigGlyphSource() override;

    FontconfigGlyphSource(const FontconfigGlyphSource&) = delete;
    FontconfigGlyphSource& operator=(const FontconfigGlyphSource&) = delete;

    void Begin() override;
    void End() noexcept override;
    void Draw(char c, Raster& surface) override;

    // The family fontconfig matched at the last Begin (empty before).
    const std::string& MatchedFamily() const { return matchedFamily_; }
    // The file of that font (empty before the first Begin).
    std::string FontFile() const override { return matchedFile_; }
    // Fontconfig's inputs to its matches (FontconfigChoice).
    std::optional<FontChoice> Choice() const override;

  private:
    struct Font;

    std::string requestedFamily_;
    std::string matchedFamily_;
    std::string matchedFile_;
    std::unique_ptr<Font> font_;
};

struct GlyphInk;

// A glyph source that measures its font once per font file and program version: the ink of the
// glyphs is kept in cacheFile, and while the font file the cache names is unchanged (same path,
// size and modification time), so is what chose it (the source's Choice: for fontconfig its
// configuration, font and cache folders and environment) and the version the same, Begin reads
// it from there without asking fontconfig or FreeType anything. Otherwise it records the ink from
// `measured` and writes the cache, atomically. A cache that is broken, cannot be read or cannot be
// written costs a new measurement, never an error; an empty cacheFile means no cache at all.
//
// Draw replays the recorded ink into the measured area only, which is all the ramp builder
// reads. `measured` must outlive this source; one thread uses it at a time.
class CachedGlyphSource : public GlyphSource {
  public:
    CachedGlyphSource(GlyphSource& measured, std::string cacheFile, std::string version);
    ~CachedGlyphSource() override;
    CachedGlyphSource(const CachedGlyphSource&) = delete;
    CachedGlyphSource& operator=(const CachedGlyphSource&) = delete;

    void Begin() override;
    void Draw(char c, Raster& surface) override;
    std::string FontFile() const override { return fontFile_; }

    // Whether the last Begin took the ink from the cache file.
    bool FromCache() const { return fromCache_; }

  private:
    GlyphSource& measured_;
    std::string cacheFile_;
    std::string version_;
    std::unique_ptr<const GlyphInk> ink_;  // the glyph cache's form, known to GlyphCache.cpp
    std::string fontFile_;
    bool fromCache_ = false;
};

// The 64 characters a pixel's lightness chooses from: slot 0 the sparsest, slot 63 the densest.
// A finished ramp holds a printable ASCII character in every slot.
struct GlyphRamp {
    static constexpr std::size_t kSlots = 64;

    std::array<char, kSlots> bySlot{};

    char& operator[](std::size_t i) { return bySlot[i]; }
    char operator[](std::size_t i) const { return bySlot[i]; }

    std::string Text() const { return std::string(bySlot.begin(), bySlot.end()); }

    friend bool operator==(const GlyphRamp&, const GlyphRamp&) = default;
};

// The ramp of one save: the letters ramp "AGCT" drawn from letterSeed for Letters, the measured ramp of
// glyphs for the other modes. Letters does not touch glyphs.
GlyphRamp BuildGlyphRamp(DocumentMode mode, GlyphSource& glyphs, std::uint64_t letterSeed);

// Where a ramp's characters come from.
enum class RampKind {
    Measured,  // each glyph at the slot of its ink count; gaps take the glyph below
    Fitted,    // the measured ramp's distinct glyphs, in their order, spread over all the slots
    Letters,   // A, G, C and T drawn from the letter seed
};

// The ramp of the given kind; Letters does not touch glyphs.
GlyphRamp BuildRamp(RampKind kind, GlyphSource& glyphs, std::uint64_t letterSeed);

// The kind of ramp a mode has always used: Letters for Letters, Measured for the others.
constexpr RampKind RampKindOf(DocumentMode mode) {
    return mode == DocumentMode::Letters ? RampKind::Letters : RampKind::Measured;
}

// Spreads characters, sparsest first, evenly over the 64 slots keeping their order: the first
// takes slot 0, the last slot 63, and each of up to 64 characters an equal share (within one
// slot) of the slots between. Of a longer text the characters between the ends are sampled.
// An empty text gives a ramp of spaces.
GlyphRamp SpreadOverSlots(std::string_view sparseToDense);

// The ramp turned round, densest characters for the lightest pixels: for light pictures on a
// dark background.
GlyphRamp Inverted(const GlyphRamp& ramp);

// A letter seed that differs from call to call, so that two saves in the Letters mode differ in their
// letters.
std::uint64_t FreshLetterSeed();

}  // namespace tessaro
