#pragma once

#include <cstddef>
#include <cstdint>
#include <future>
#include <optional>
#include <vector>

#include "engine/Engine.h"

namespace tessaro::cli {

// The ramp each picture of a run is written with. The measured ramp and a seeded letters ramp
// are the same for every picture; without a seed each picture draws its own letters, as every
// save in the window does.
class RampPlan {
  public:
    RampPlan(DocumentMode mode, std::optional<std::uint64_t> seed, std::size_t pictures,
             GlyphSource& glyphs);

    const GlyphRamp& For(std::size_t picture) const {
        return ramps_.size() == 1 ? ramps_.front() : ramps_.at(picture);
    }

  private:
    std::vector<GlyphRamp> ramps_;
};

// A RampPlan built on a thread of its own while the first pictures are being decoded: measuring
// the font costs tens of milliseconds, as much as decoding a small photo. For waits until the plan
// is ready and raises the error that building it met (no Courier font, say). The glyph source
// is used by that one thread only and must outlive this object.
class PendingRampPlan {
  public:
    PendingRampPlan(DocumentMode mode, std::optional<std::uint64_t> seed, std::size_t pictures,
                    GlyphSource& glyphs);

    const GlyphRamp& For(std::size_t picture) const { return plan_.get().For(picture); }

  private:
    std::shared_future<RampPlan> plan_;
};

}  // namespace tessaro::cli
