// The ascii symbols' cell shapes come from the cache exactly as measured, without measuring,
// while the font file and the program are unchanged; any other state of the cache costs a new
// measurement and never an error.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/Symbols.h"
#include "engine/symbols/SymbolSet.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace tessaro {
namespace {

using test::TempDir;

// A shape of its own for every character, with every share from 0 to 255 somewhere; the font is
// chosen by a configuration file beside it.
class PatternCells : public CellGlyphSource {
  public:
    explicit PatternCells(std::string fontFile) : fontFile_(std::move(fontFile)) {}
    SubsampleInk Cover(char c) override {
        ++covered;
        SubsampleInk cell{};
        for (std::size_t i = 0; i < cell.size(); ++i)
            cell[i] = static_cast<std::uint8_t>((i * 37 + static_cast<std::size_t>(c) * 11) % 256);
        return cell;
    }
    std::string FontFile() const override { return fontFile_; }
    std::optional<FontChoice> Choice() const override {
        return FontChoice{{}, {fontFile_ + ".conf"}};
    }
    int covered = 0;

  private:
    std::string fontFile_;
};

struct Folder {
    TempDir dir;
    std::string font = dir.Write("mono.ttf", {1, 2, 3, 4});
    std::string cache = dir / "cache/tessaro/cell-glyphs-monospace";
};

// What one run of the converter sees: every printable character, and how many it measured.
int Measured(const std::string& font, const std::string& cache, const std::string& version,
             bool* fromCache = nullptr) {
    PatternCells measured(font);
    CachedCellGlyphSource cells(measured, cache, version);
    PatternCells expected(font);
    for (char c = ' '; c <= '~'; ++c) EXPECT_EQ(cells.Cover(c), expected.Cover(c)) << c;
    EXPECT_EQ(cells.Cover('\x7f'), SubsampleInk{});
    if (fromCache) *fromCache = cells.FromCache();
    return measured.covered;
}

TEST(CachedCellGlyphSource, MeasuresOnceThenReadsTheSameShapes) {
    Folder f;
    bool fromCache = true;
    EXPECT_EQ(Measured(f.font, f.cache, "1.0"), 95);
    EXPECT_EQ(Measured(f.font, f.cache, "1.0", &fromCache), 0);
    EXPECT_TRUE(fromCache);
}

TEST(CachedCellGlyphSource, AnyOtherStateIsMeasuredAgain) {
    const struct {
        const char* name;
        std::function<void(Folder&)> change;
        std::string version;
    } cases[] = {
        {"another version", [](Folder&) {}, "1.1"},
        {"a font of another size",
         [](Folder& f) {
             f.dir.Write("mono.ttf", {1, 2, 3});
         },
         "1.0"},
        {"a cache cut short",
         [](Folder& f) {
             std::string text = test::ReadFile(f.cache);
             test::WriteFile(f.cache, text.substr(0, text.size() - 10));
         },
         "1.0"},
        {"a digit that is none",
         [](Folder& f) {
             std::string text = test::ReadFile(f.cache);
             text[text.size() - 5] = 'g';
             test::WriteFile(f.cache, text);
         },
         "1.0"},
        {"another configuration", [](Folder& f) { test::WriteFile(f.font + ".conf", "another"); },
         "1.0"},
        {"the ramp's cache in its place",
         [](Folder& f) { test::WriteFile(f.cache, "tessaro glyph ink 1\n"); }, "1.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder f;
        Measured(f.font, f.cache, "1.0");
        c.change(f);
        EXPECT_EQ(Measured(f.font, f.cache, c.version), 95);
        EXPECT_EQ(Measured(f.font, f.cache, c.version), 0);  // and the new measurement is kept
    }
}

TEST(CachedCellGlyphSource, NoPlaceOrNoFontMeansNoCache) {
    Folder f;
    EXPECT_EQ(Measured(f.font, "", "1.0"), 95);
    EXPECT_EQ(Measured(f.font, "", "1.0"), 95);
    EXPECT_EQ(Measured(f.dir / "gone.ttf", f.cache, "1.0"), 95);
    EXPECT_EQ(Measured(f.dir / "gone.ttf", f.cache, "1.0"), 95);
}

}  // namespace
}  // namespace tessaro
