/*
 * Settles which ramp a run asks for and builds it for the run's pictures. RampChoiceFor reads the
 * options, RampPlan builds one ramp or one per picture, and PendingRampPlan puts that work behind
 * a shared future, on a new thread or deferred to the first request.
 */
#include "cli/RampPlan.h"

#include <system_error>

namespace tessaro::cli {

namespace {

GlyphRamp BuildChosen(const RampChoice& choice, GlyphSource& glyphs, std::uint64_t letterSeed) {
    const GlyphRamp ramp =
        choice.chars ? SpreadOverSlots(*choice.chars) : BuildRamp(choice.kind, glyphs, letterSeed);
    return choice.invert ? Inverted(ramp) : ramp;
}

}  // namespace

// Asking for inversion on a dark background still turns the ramp once; the two do not cancel.
RampChoice RampChoiceFor(const Options& o) {
    // On a dark background a ramp turns round by itself.
    return {o.rampKind.value_or(RampKindOf(o.mode)), o.chars,
            o.invert || o.background == Backdrop::Dark};
}

RampPlan::RampPlan(const RampChoice& choice, std::optional<std::uint64_t> letterSeed,
                   std::size_t pictures, GlyphSource& glyphs) {
    // The user's own characters win over the kind, so with them no letters are drawn and one ramp
    // serves all.
    const bool drawsLetters = !choice.chars && choice.kind == RampKind::Letters;
    const bool freshPerPicture = drawsLetters && !letterSeed && pictures > 1;
    const std::size_t count = freshPerPicture ? pictures : 1;
    ramps_.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        ramps_.push_back(BuildChosen(choice, glyphs, letterSeed ? *letterSeed : FreshLetterSeed()));
}

PendingRampPlan::PendingRampPlan(const RampChoice& choice, std::optional<std::uint64_t> letterSeed,
                                 std::size_t pictures, GlyphSource& glyphs, bool inBackground) {
    // Copies everything but the glyph source, since the task can outlast the constructor's
    // arguments.
    auto build = [=, &glyphs] { return RampPlan(choice, letterSeed, pictures, glyphs); };
    if (!inBackground) {
        plan_ = std::async(std::launch::deferred, build).share();
        return;
    }
    try {
        plan_ = std::async(std::launch::async, build).share();
    } catch (const std::system_error&) {
        // No thread to be had: build it when first asked for, on the asking thread.
        plan_ = std::async(std::launch::deferred, build).share();
    }
}

}  // namespace tessaro::cli
