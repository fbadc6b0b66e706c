#pragma once

#include <cstddef>
#include <cstdint>
#include <future>
#include <optional>
#include <vector>

#include "cli/RunDescription.h"
#include "engine/Engine.h"

namespace tessaro::cli {

// The ramp `choice` names, built from the glyphs; the letters ramp draws its letters by
// `letterSeed`.
GlyphRamp BuildChosenRamp(const RampChoice& choice, GlyphSource& glyphs, std::uint64_t letterSeed);

// The ramp each picture of a run is written with, built on a thread of its own while the first
// pictures are being decoded: measuring the font costs tens of milliseconds, as much as decoding
// a small photo. The measured ramp and a letters ramp drawn from a given letter seed are the same
// for every picture; without a letter seed each picture draws its own letters, as every save in the
// window does.
//
// For waits until the ramps are ready and raises the error that building them met (no Courier
// font, say). The glyph source is used by that one thread only and must outlive this object. A
// run that may never read a ramp (the symbol look) passes inBackground false: the ramps are then
// built only when first asked for, on the asking thread, so such a run measures no font it does
// not draw with.
class PictureRamps {
  public:
    PictureRamps(const RampChoice& choice, std::optional<std::uint64_t> letterSeed,
                 std::size_t pictures, GlyphSource& glyphs, bool inBackground = true);

    const GlyphRamp& For(std::size_t picture) const;

  private:
    std::shared_future<std::vector<GlyphRamp>> ramps_;
};

}  // namespace tessaro::cli
