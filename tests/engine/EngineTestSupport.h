#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "base/Error.h"
#include "engine/Ramps.h"
#include "engine/Raster.h"
#include "engine/ramp/SlotMapping.h"
#include "engine/reference/Reference.h"

namespace tessaro::test {

// Test name for a table row whose struct has a readable `name`.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& param) {
    std::string out;
    for (const char* p = param.param.name; *p; ++p) {
        out += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    }
    return out;
}

// A grey pixel that lands in the given ramp slot.
inline Pixel GreyForSlot(int slot) {
    for (int g = 0; g <= 255; ++g) {
        const Pixel p = MakePixel(static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(g),
                                  static_cast<std::uint8_t>(g));
        if (LightnessSlot(p) == slot) return p;
    }
    return kWhite;
}

// A ramp whose slots are easy to tell apart: 'a'..'z', 'A'..'Z', '0'..'9' and two more, with the
// given characters placed at the given slots.
inline GlyphRamp DistinctRamp(const std::vector<std::pair<int, char>>& placed = {}) {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-";
    GlyphRamp ramp;
    for (std::size_t i = 0; i < GlyphRamp::kSlots; ++i) ramp[i] = kChars[i];
    for (auto [slot, c] : placed) ramp[static_cast<std::size_t>(slot)] = c;
    return ramp;
}

// What `write(file)` writes to a temporary stdio file.
template <typename Write>
std::string Written(Write&& write) {
    std::FILE* f = std::tmpfile();
    write(f);
    std::rewind(f);
    std::string bytes;
    for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<char>(c));
    std::fclose(f);
    return bytes;
}

// A raster of one row holding the given pixels.
inline Raster RowOf(const std::vector<Pixel>& pixels) {
    Raster r(static_cast<int>(pixels.size()), 1);
    for (std::size_t x = 0; x < pixels.size(); ++x) r.Set(static_cast<int>(x), 0, pixels[x]);
    return r;
}

// What a synthetic glyph puts on the surface.
struct FakeGlyph {
    int blackInside = 0;      // pixels of the 8x8 area, row by row from the top left
    int greyInside = 0;       // pixels after those, in a colour that is almost black
    bool inkOutside = false;  // a block right of and below the area
};

// Draws only ink, never a background: if the builder stopped clearing the measuring area between
// characters, the previous glyph's ink would be counted again.
class FakeGlyphs : public GlyphSource {
  public:
    FakeGlyphs(std::map<char, FakeGlyph> glyphs, FakeGlyph fallback)
        : glyphs_(std::move(glyphs)), fallback_(fallback) {}

    void Begin() override { ++begun; }
    void End() noexcept override { ++ended; }

    void Draw(char c, Raster& surface) override {
        drawn += c;
        if (c == throwAt) throw Error("glyph failed");
        const auto it = glyphs_.find(c);
        const FakeGlyph& g = it == glyphs_.end() ? fallback_ : it->second;
        int i = 0;
        for (; i < g.blackInside; ++i) surface.Set(i % 8, i / 8, kBlack);
        for (int k = 0; k < g.greyInside; ++k, ++i) surface.Set(i % 8, i / 8, MakePixel(1, 0, 0));
        if (g.inkOutside) {
            for (int y = 8; y < 20; ++y)
                for (int x = 0; x < 20; ++x) surface.Set(x, y, kBlack);
            for (int y = 0; y < 8; ++y)
                for (int x = 8; x < 20; ++x) surface.Set(x, y, kBlack);
        }
    }

    int begun = 0;
    int ended = 0;
    std::string drawn;
    char throwAt = 0;

  private:
    std::map<char, FakeGlyph> glyphs_;
    FakeGlyph fallback_;
};

}  // namespace tessaro::test
