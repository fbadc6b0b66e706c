#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/DocumentMode.h"
#include "engine/ramp/GlyphSource.h"

namespace tessaro {

// The 64 characters a pixel's lightness chooses from: slot 0 the sparsest, slot 63 the densest.
// A finished ramp holds a printable ASCII character in every slot.
struct GlyphRamp {
    static constexpr std::size_t kSlots = 64;

    std::array<char, kSlots> bySlot{};

    char& operator[](std::size_t i) { return bySlot[i]; }
    char operator[](std::size_t i) const { return bySlot[i]; }

    std::string Text() const { return std::string(bySlot.begin(), bySlot.end()); }

    friend bool operator==(const GlyphRamp&, const GlyphRamp&) = default;
};

// The ramp of one save: the letters ramp "AGCT" drawn from seed for Letters, the measured ramp of
// glyphs for the other modes. Letters does not touch glyphs.
GlyphRamp BuildGlyphRamp(DocumentMode mode, GlyphSource& glyphs, std::uint64_t seed);

// Where a ramp's characters come from.
enum class RampKind {
    Measured,  // each glyph at the slot of its ink count; gaps take the glyph below
    Fitted,    // the measured ramp's distinct glyphs, in their order, spread over all the slots
    Letters,   // A, G, C and T drawn from the seed
};

// The ramp of the given kind; Letters does not touch glyphs.
GlyphRamp BuildRamp(RampKind kind, GlyphSource& glyphs, std::uint64_t seed);

// The kind of ramp a mode has always used: Letters for Letters, Measured for the others.
constexpr RampKind RampKindOf(DocumentMode mode) {
    return mode == DocumentMode::Letters ? RampKind::Letters : RampKind::Measured;
}

// Spreads characters, sparsest first, evenly over the 64 slots keeping their order: the first
// takes slot 0, the last slot 63, and each of up to 64 characters an equal share (within one
// slot) of the slots between. Of a longer text the characters between the ends are sampled.
// An empty text gives a ramp of spaces.
GlyphRamp SpreadOverSlots(std::string_view sparseToDense);

// The ramp turned round, densest characters for the lightest pixels: for light pictures on a
// dark background.
GlyphRamp Inverted(const GlyphRamp& ramp);

// A seed that differs from call to call, so that two saves in the Letters mode differ in their
// letters.
std::uint64_t FreshRampSeed();

}  // namespace tessaro
