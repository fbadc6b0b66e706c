#include <algorithm>
#include <chrono>
#include <random>

#include "engine/Ramps.h"

namespace tessaro {
namespace {

constexpr char kFirstPrintable = ' ';
constexpr char kLastPrintable = '~';

void ClearMeasureArea(Raster& surface) {
    for (int y = 0; y < kMeasureSize; ++y) {
        for (int x = 0; x < kMeasureSize; ++x) surface.Set(x, y, kWhite);
    }
}

int CountBlack(const Raster& surface) {
    int count = 0;
    for (int y = 0; y < kMeasureSize; ++y) {
        for (int x = 0; x < kMeasureSize; ++x) count += surface.At(x, y) == kBlack ? 1 : 0;
    }
    return count;
}

// Every empty slot takes the character of the nearest filled slot below it; slots below the
// first filled one take the space.
void FillGaps(GlyphRamp& ramp) {
    char running = ' ';
    for (char& slot : ramp.bySlot) {
        if (slot == 0) {
            slot = running;
        } else {
            running = slot;
        }
    }
}

// Each glyph at the slot of its ink count; slots no glyph reached stay 0.
GlyphRamp MeasuredSlots(GlyphSource& glyphs) {
    GlyphRamp ramp;
    Raster surface(kGlyphSurfaceSize, kGlyphSurfaceSize);
    GlyphSession session(glyphs);
    for (char c = kFirstPrintable; c <= kLastPrintable; ++c) {
        ClearMeasureArea(surface);
        glyphs.Draw(c, surface);
        // A glyph that covers the whole area has no slot of its own; the densest slot keeps
        // the ramp ordered.
        const int count = std::min(CountBlack(surface), static_cast<int>(GlyphRamp::kSlots) - 1);
        // Ascending codes: of equal counts the highest code stays.
        ramp[static_cast<std::size_t>(count)] = c;
    }
    return ramp;
}

GlyphRamp MeasuredRamp(GlyphSource& glyphs) {
    GlyphRamp ramp = MeasuredSlots(glyphs);
    FillGaps(ramp);
    return ramp;
}

// The glyphs that won a slot of the measured ramp, sparsest first: the gaps' fillers are no
// glyphs of their own.
std::string DistinctGlyphs(GlyphSource& glyphs) {
    const GlyphRamp measured = MeasuredSlots(glyphs);
    std::string distinct;
    for (char c : measured.bySlot) {
        if (c != 0) distinct.push_back(c);
    }
    return distinct;
}

GlyphRamp LettersRamp(std::uint64_t letterSeed) {
    static constexpr char kLetters[] = "AGCT";
    std::mt19937_64 random(letterSeed);
    GlyphRamp ramp;
    for (char& slot : ramp.bySlot) {
        // The top two bits are uniform over 0..3 and, unlike a distribution object, give the same
        // letters for a letter seed with every standard library.
        slot = kLetters[random() >> 62];
    }
    return ramp;
}

}  // namespace

GlyphRamp BuildGlyphRamp(DocumentMode mode, GlyphSource& glyphs, std::uint64_t letterSeed) {
    return BuildRamp(RampKindOf(mode), glyphs, letterSeed);
}

GlyphRamp BuildRamp(RampKind kind, GlyphSource& glyphs, std::uint64_t letterSeed) {
    switch (kind) {
        case RampKind::Letters:
            return LettersRamp(letterSeed);
        case RampKind::Fitted:
            return SpreadOverSlots(DistinctGlyphs(glyphs));
        case RampKind::Measured:
            break;
    }
    return MeasuredRamp(glyphs);
}

GlyphRamp SpreadOverSlots(std::string_view text) {
    GlyphRamp ramp;
    ramp.bySlot.fill(' ');
    const std::size_t n = text.size();
    if (n == 0) return ramp;
    constexpr std::size_t kSlots = GlyphRamp::kSlots;
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        // Up to 64 characters: equal bands, ⌊slot·n/64⌋. More: the nearest of n−1 even steps,
        // so the last character still reaches slot 63.
        const std::size_t i =
            n <= kSlots ? slot * n / kSlots : (slot * (n - 1) + (kSlots - 1) / 2) / (kSlots - 1);
        ramp[slot] = text[i];
    }
    return ramp;
}

GlyphRamp Inverted(const GlyphRamp& ramp) {
    GlyphRamp turned = ramp;
    std::reverse(turned.bySlot.begin(), turned.bySlot.end());
    return turned;
}

std::uint64_t FreshLetterSeed() {
    std::random_device device;
    const std::uint64_t entropy = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return entropy ^ static_cast<std::uint64_t>(ticks);
}

}  // namespace tessaro
