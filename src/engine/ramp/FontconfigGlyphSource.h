#pragma once

#include <memory>
#include <string>

#include "engine/ramp/GlyphSource.h"

namespace tessaro {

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
    std::optional<FontChoice> Choice() const override { return FontconfigChoice(); }

  private:
    struct Font;

    std::string requestedFamily_;
    std::string matchedFamily_;
    std::string matchedFile_;
    std::unique_ptr<Font> font_;
};

// Whether a family name fontconfig gives back is a Courier-metric monospace font.
bool IsCourierLikeFamily(const std::string& family);

}  // namespace tessaro
