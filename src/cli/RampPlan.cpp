#include "cli/RampPlan.h"

#include "cli/Options.h"

namespace tessaro::cli {

RampPlan::RampPlan(int mode, std::optional<std::uint64_t> seed, std::size_t pictures,
                   GlyphSource& glyphs) {
    const bool freshPerPicture = mode == kModeAcgt && !seed && pictures > 1;
    const std::size_t count = freshPerPicture ? pictures : 1;
    ramps_.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        ramps_.push_back(BuildGlyphRamp(mode, glyphs, seed ? *seed : FreshRampSeed()));
}

}  // namespace tessaro::cli
