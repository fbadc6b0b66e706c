/*
 * Builds a run's ramps behind a shared future, either on a thread started at once or at the first
 * call of For. BuildAll decides whether one ramp serves every picture or each gets its own, and
 * For makes the matching choice from the number built.
 */
#include "cli/PictureRamps.h"

#include <system_error>

namespace tessaro::cli {

namespace {

std::vector<GlyphRamp> BuildAll(const RampChoice& choice, std::optional<std::uint64_t> letterSeed,
                                std::size_t pictures, GlyphSource& glyphs) {
    const bool drawsLetters = !choice.chars && choice.kind == RampKind::Letters;
    const bool freshPerPicture = drawsLetters && !letterSeed && pictures > 1;
    // Three pictures with fresh letters need three ramps; with a letter seed, one is enough.
    const std::size_t count = freshPerPicture ? pictures : 1;
    std::vector<GlyphRamp> ramps;
    ramps.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        ramps.push_back(
            BuildChosenRamp(choice, glyphs, letterSeed ? *letterSeed : FreshLetterSeed()));
    return ramps;
}

}  // namespace

GlyphRamp BuildChosenRamp(const RampChoice& choice, GlyphSource& glyphs, std::uint64_t letterSeed) {
    const GlyphRamp ramp =
        choice.chars ? SpreadOverSlots(*choice.chars) : BuildRamp(choice.kind, glyphs, letterSeed);
    return choice.invert ? Inverted(ramp) : ramp;
}

PictureRamps::PictureRamps(const RampChoice& choice, std::optional<std::uint64_t> letterSeed,
                           std::size_t pictures, GlyphSource& glyphs, bool inBackground) {
    // The arguments are copied because the task may run after the constructor returns; only the
    // glyph source is held by reference.
    auto build = [=, &glyphs] { return BuildAll(choice, letterSeed, pictures, glyphs); };
    if (!inBackground) {
        ramps_ = std::async(std::launch::deferred, build).share();
        return;
    }
    try {
        ramps_ = std::async(std::launch::async, build).share();
    } catch (const std::system_error&) {
        // No thread to be had: build them when first asked for, on the asking thread.
        ramps_ = std::async(std::launch::deferred, build).share();
    }
}

const GlyphRamp& PictureRamps::For(std::size_t picture) const {
    const std::vector<GlyphRamp>& ramps = ramps_.get();
    // A single ramp answers for any index; otherwise an index past the last ramp throws
    // std::out_of_range.
    return ramps.size() == 1 ? ramps.front() : ramps.at(picture);
}

}  // namespace tessaro::cli
