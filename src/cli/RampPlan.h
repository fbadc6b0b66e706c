#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/GlyphRamp.h"
#include "engine/GlyphSource.h"

namespace tessaro::cli {

// The ramp each picture of a run is written with, all built before the conversions start (the
// glyph source serves one thread at a time). The measured ramp and a seeded letters ramp are the
// same for every picture; without a seed each picture draws its own letters, as every save in
// the window does.
class RampPlan {
  public:
    RampPlan(int mode, std::optional<std::uint64_t> seed, std::size_t pictures,
             GlyphSource& glyphs);

    const GlyphRamp& For(std::size_t picture) const {
        return ramps_.size() == 1 ? ramps_.front() : ramps_.at(picture);
    }

  private:
    std::vector<GlyphRamp> ramps_;
};

}  // namespace tessaro::cli
