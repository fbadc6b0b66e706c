#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/GlyphRamp.h"
#include "engine/Raster.h"

namespace tessaro {

// Mode 0 writes bare characters; every other mode wraps each run of equal pixels in a colour tag.
constexpr int kModeMonochrome = 0;

// A ramp with each slot's cell text looked up once, so that encoding a pixel is two table reads.
class EncodedRamp {
  public:
    explicit EncodedRamp(const GlyphRamp& ramp);

    std::string_view TextForSlot(int slot) const { return texts_[static_cast<std::size_t>(slot)]; }

  private:
    std::array<std::string_view, GlyphRamp::kSlots> texts_;
};

// Appends the text of pixel row y to line: one run per maximal sequence of exactly equal pixels,
// bare in mode 0, as <font color="#RRGGBB">…</font> otherwise. A picture without columns gives an
// empty text.
void EncodeRow(const Raster& picture, int y, const EncodedRamp& ramp, int mode, std::string& line);
void EncodeRow(const Raster& picture, int y, const GlyphRamp& ramp, int mode, std::string& line);

}  // namespace tessaro
