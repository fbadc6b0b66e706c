#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/DocumentMode.h"
#include "engine/GlyphSource.h"

namespace tessaro {

// The 64 characters a pixel's lightness chooses from: slot 0 the sparsest, slot 63 the densest.
// A finished ramp holds a printable ASCII character in every slot.
struct GlyphRamp {
    static constexpr std::size_t kSlots = 64;

    std::array<char, kSlots> cells{};

    char& operator[](std::size_t i) { return cells[i]; }
    char operator[](std::size_t i) const { return cells[i]; }

    std::string Text() const { return std::string(cells.begin(), cells.end()); }

    friend bool operator==(const GlyphRamp&, const GlyphRamp&) = default;
};

// The ramp of one save: the letters ramp "AGCT" drawn from seed for Letters, the measured ramp of
// glyphs for the other modes. Letters does not touch glyphs.
GlyphRamp BuildGlyphRamp(DocumentMode mode, GlyphSource& glyphs, std::uint64_t seed);

// A seed that differs from call to call, so that two saves in the Letters mode differ in their letters.
std::uint64_t FreshRampSeed();

}  // namespace tessaro
