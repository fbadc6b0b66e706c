#include "cli/RampPlan.h"

#include <system_error>

#include "cli/Options.h"

namespace tessaro::cli {

RampPlan::RampPlan(DocumentMode mode, std::optional<std::uint64_t> seed, std::size_t pictures,
                   GlyphSource& glyphs) {
    const bool freshPerPicture = mode == DocumentMode::Letters && !seed && pictures > 1;
    const std::size_t count = freshPerPicture ? pictures : 1;
    ramps_.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        ramps_.push_back(BuildGlyphRamp(mode, glyphs, seed ? *seed : FreshRampSeed()));
}

PendingRampPlan::PendingRampPlan(DocumentMode mode, std::optional<std::uint64_t> seed,
                                 std::size_t pictures, GlyphSource& glyphs) {
    auto build = [=, &glyphs] { return RampPlan(mode, seed, pictures, glyphs); };
    try {
        plan_ = std::async(std::launch::async, build).share();
    } catch (const std::system_error&) {
        // No thread to be had: build it when first asked for, on the asking thread.
        plan_ = std::async(std::launch::deferred, build).share();
    }
}

}  // namespace tessaro::cli
