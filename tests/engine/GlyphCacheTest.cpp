// The glyph cache must give exactly the ramps a fresh measurement gives, skip the measurement
// while the font file and the program are unchanged, and fall back to measuring, silently,
// whatever state the cache file is in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "engine/FontconfigGlyphSource.h"
#include "engine/GlyphCache.h"
#include "engine/GlyphRamp.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace tessaro {
namespace {

using test::TempDir;

// Ink of its own for every character, some of it outside the measured area, drawn over whatever
// the surface held: the recording must keep only what the ramp builder counts.
class PatternGlyphs : public GlyphSource {
  public:
    explicit PatternGlyphs(std::string fontFile) : fontFile_(std::move(fontFile)) {}

    void Begin() override { ++begun; }
    void Draw(char c, Raster& surface) override {
        ++drawn;
        const int k = static_cast<unsigned char>(c);
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x)
                if ((x * 7 + y * 13 + k * 5) % 11 < (k % 9)) surface.Set(x, y, kBlack);
    }
    std::string FontFile() const override { return fontFile_; }

    int begun = 0;
    int drawn = 0;

  private:
    std::string fontFile_;
};

constexpr int kPrintable = 95;
constexpr const char* kVersion = "1.0.0.0";

struct Folder {
    TempDir dir;
    std::string font = dir.Write("font.otf", {1, 2, 3, 4});
    std::string cache = dir / "cache/tessaro/glyph-ink-courier";
};

// One run of the converter: a new source over a new font reader, as each process has.
struct ProgramRun {
    PatternGlyphs glyphs;
    CachedGlyphSource cached;
    GlyphRamp measured;
    GlyphRamp fitted;

    ProgramRun(const Folder& f, const std::string& cacheFile, const char* version = kVersion)
        : glyphs(f.font), cached(glyphs, cacheFile, version) {
        measured = BuildRamp(RampKind::Measured, cached, 0);
        fitted = BuildRamp(RampKind::Fitted, cached, 0);
    }
};

TEST(GlyphCache, GivesTheRampsOfTheSourceAndSkipsItOnTheNextRun) {
    const Folder f;
    PatternGlyphs direct(f.font);
    const GlyphRamp measured = BuildRamp(RampKind::Measured, direct, 0);
    const GlyphRamp fitted = BuildRamp(RampKind::Fitted, direct, 0);

    const ProgramRun first(f, f.cache);
    EXPECT_FALSE(first.cached.FromCache());
    EXPECT_EQ(first.glyphs.drawn, kPrintable) << "one recording serves both ramps";
    EXPECT_EQ(first.measured, measured);
    EXPECT_EQ(first.fitted, fitted);

    const ProgramRun second(f, f.cache);
    EXPECT_TRUE(second.cached.FromCache());
    EXPECT_EQ(second.glyphs.begun, 0) << "a cache hit must not open the font";
    EXPECT_EQ(second.measured, measured);
    EXPECT_EQ(second.fitted, fitted);
    EXPECT_EQ(second.cached.FontFile(), f.font);

    EXPECT_EQ(test::FilesIn(f.dir / "cache/tessaro"), std::vector<std::string>{"glyph-ink-courier"})
        << "written under a temporary name and renamed";
    struct stat info {};
    ASSERT_EQ(::stat((f.dir / "cache/tessaro").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "a cache folder it creates is the user's alone";
}

// Each change of the key costs one measurement, after which the cache holds the new key.
TEST(GlyphCache, AChangedFontOrVersionIsMeasuredAgain) {
    struct Change {
        const char* name;
        std::function<void(const Folder&)> apply;
        const char* version;
    };
    const Change changes[] = {
        {"font grew", [](const Folder& f) { test::WriteFile(f.font, "12345"); }, kVersion},
        {"font touched",
         [](const Folder& f) {
             const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 5}};
             ASSERT_EQ(::utimensat(AT_FDCWD, f.font.c_str(), times, 0), 0);
         },
         kVersion},
        {"another version", [](const Folder&) {}, "1.0.0.1"},
    };
    for (const Change& c : changes) {
        const Folder f;
        const ProgramRun before(f, f.cache);
        c.apply(f);
        const ProgramRun changed(f, f.cache, c.version);
        EXPECT_FALSE(changed.cached.FromCache()) << c.name;
        EXPECT_EQ(changed.glyphs.drawn, kPrintable) << c.name;
        const ProgramRun after(f, f.cache, c.version);
        EXPECT_TRUE(after.cached.FromCache()) << c.name;
    }
}

TEST(GlyphCache, AGoneFontIsMeasuredAgainAndNotCached) {
    const Folder f;
    const ProgramRun before(f, f.cache);
    ASSERT_EQ(std::remove(f.font.c_str()), 0);
    const ProgramRun gone(f, f.cache);
    EXPECT_FALSE(gone.cached.FromCache());
    EXPECT_EQ(gone.measured, before.measured);
}

// Whatever a cache file holds that is not exactly a cache entry means: measure, and replace it.
TEST(GlyphCache, ABrokenCacheIsMeasuredAgainAndReplaced) {
    const Folder model;
    const ProgramRun written(model, model.cache);
    const std::string good = test::ReadFile(model.cache);
    const std::string firstMask = "\n0000000000000000\n";
    ASSERT_NE(good.find(firstMask), std::string::npos);
    auto replaced = [&](std::string_view what, std::string_view with) {
        std::string text = good;
        text.replace(text.find(what), what.size(), with);
        return text;
    };
    const std::pair<const char*, std::string> broken[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() / 2)},
        {"without its last line break", good.substr(0, good.size() - 1)},
        {"a line too many", good + "0000000000000000\n"},
        {"another format", replaced("glyph ink 1", "glyph ink 2")},
        {"a short mask", replaced(firstMask, "\n000000000000000\n")},
        {"a mask not in hex", replaced(firstMask, "\n00000000000000zz\n")},
        {"a signed mask", replaced(firstMask, "\n-000000000000001\n")},
        {"no size", replaced("\nsize ", "\nsizes ")},
        {"a time without nanoseconds", replaced("\nmodified ", "\nmodified 1")},
        {"binary", std::string("\x00\xff\n", 3)},
    };
    for (const auto& [name, text] : broken) {
        const Folder f;
        const ProgramRun before(f, f.cache);
        test::WriteFile(f.cache, text);
        const ProgramRun rerun(f, f.cache);
        EXPECT_FALSE(rerun.cached.FromCache()) << name;
        EXPECT_EQ(rerun.measured, before.measured) << name;
        const ProgramRun after(f, f.cache);
        EXPECT_TRUE(after.cached.FromCache()) << name << ": the broken file is replaced";
    }
}

// A cache that cannot be read or written is no error: root reads and writes anything, so the
// cases are shapes of the file system no permission lets through.
TEST(GlyphCache, AnUnreadableOrUnwritableCacheCostsOnlyAMeasurement) {
    struct Place {
        const char* name;
        std::function<std::string(const Folder&)> cacheFile;
    };
    const Place places[] = {
        {"no cache", [](const Folder&) { return std::string(); }},
        {"a folder where the file should be",
         [](const Folder& f) {
             EXPECT_EQ(::mkdir((f.dir / "folder").c_str(), 0700), 0);
             return f.dir / "folder";
         }},
        {"a file where the folder should be",
         [](const Folder& f) {
             test::WriteFile(f.dir / "file", "x");
             return f.dir / "file/glyph-ink-courier";
         }},
        {"a bare file name", [](const Folder&) { return std::string("glyph-ink-nowhere/"); }},
    };
    for (const Place& p : places) {
        const Folder f;
        PatternGlyphs direct(f.font);
        const GlyphRamp expected = BuildRamp(RampKind::Measured, direct, 0);
        const std::string file = p.cacheFile(f);
        for (int run = 0; run < 2; ++run) {
            const ProgramRun r(f, file);
            EXPECT_FALSE(r.cached.FromCache()) << p.name;
            EXPECT_EQ(r.measured, expected) << p.name;
        }
    }
}

// The system's Courier, through the cache and without it: the same ramps.
TEST(GlyphCache, TheSystemFontGivesTheSameRampsFromTheCache) {
    const TempDir dir;
    FontconfigGlyphSource fontconfig;
    const GlyphRamp direct = BuildRamp(RampKind::Measured, fontconfig, 0);
    for (int run = 0; run < 2; ++run) {
        FontconfigGlyphSource source;
        CachedGlyphSource cached(source, dir / "ink", kVersion);
        EXPECT_EQ(BuildRamp(RampKind::Measured, cached, 0), direct);
        EXPECT_EQ(cached.FromCache(), run == 1);
    }
}

}  // namespace
}  // namespace tessaro
