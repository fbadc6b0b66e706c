#pragma once

#include <cstddef>
#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "cli/Options.h"
#include "engine/Engine.h"

namespace tessaro::cli {

// Which ramp a run asks for: a kind (the mode's own unless named), or the user's characters, and
// whether it is turned round.
struct RampChoice {
    RampKind kind = RampKind::Measured;
    std::optional<std::string> chars;  // sparse to dense; wins over kind
    bool invert = false;
};

// The ramp the mode uses unless the options name another.
RampChoice RampChoiceFor(const Options& o);

// The ramp each picture of a run is written with. The measured ramp and a letters ramp drawn from a
// given letter seed are the same for every picture; without a letter seed each picture draws its
// own letters, as every save in the window does.
class RampPlan {
  public:
    RampPlan(const RampChoice& choice, std::optional<std::uint64_t> letterSeed,
             std::size_t pictures, GlyphSource& glyphs);

    const GlyphRamp& For(std::size_t picture) const {
        return ramps_.size() == 1 ? ramps_.front() : ramps_.at(picture);
    }

  private:
    std::vector<GlyphRamp> ramps_;
};

// A RampPlan built on a thread of its own while the first pictures are being decoded: measuring
// the font costs tens of milliseconds, as much as decoding a small photo. For waits until the plan
// is ready and raises the error that building it met (no Courier font, say). The glyph source
// is used by that one thread only and must outlive this object. A run that may never read a
// ramp (the symbol styles) passes inBackground false: the plan is then built only when first
// asked for, on the asking thread, so such a run measures no font it does not draw with.
class PendingRampPlan {
  public:
    PendingRampPlan(const RampChoice& choice, std::optional<std::uint64_t> letterSeed,
                    std::size_t pictures, GlyphSource& glyphs, bool inBackground = true);

    const GlyphRamp& For(std::size_t picture) const { return plan_.get().For(picture); }

  private:
    std::shared_future<RampPlan> plan_;
};

}  // namespace tessaro::cli
