// The glyph cache must give exactly the ramps a fresh measurement gives, skip the measurement
// while the font file and the program are unchanged, and fall back to measuring, silently,
// whatever state the cache file is in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "engine/GlyphCache.h"
#include "engine/Ramps.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace tessaro {
namespace {

using test::TempDir;

// Ink of its own for every character, some of it outside the measured area, drawn over whatever
// the surface held: the recording must keep only what the ramp builder counts.
class PatternGlyphs : public GlyphSource {
  public:
    explicit PatternGlyphs(std::string fontFile, std::optional<FontChoice> choice = FontChoice{})
        : fontFile_(std::move(fontFile)), choice_(std::move(choice)) {}

    void Begin() override { ++begun; }
    void Draw(char c, Raster& surface) override {
        ++drawn;
        const int k = static_cast<unsigned char>(c);
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x)
                if ((x * 7 + y * 13 + k * 5) % 11 < (k % 9)) surface.Set(x, y, kBlack);
    }
    std::string FontFile() const override { return fontFile_; }
    std::optional<FontChoice> Choice() const override { return choice_; }

    int begun = 0;
    int drawn = 0;

  private:
    std::string fontFile_;
    std::optional<FontChoice> choice_;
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

    ProgramRun(const Folder& f, const std::string& cacheFile, const char* version = kVersion,
               std::optional<FontChoice> choice = FontChoice{})
        : glyphs(f.font, std::move(choice)), cached(glyphs, cacheFile, version) {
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
        {"a key line of no kind", replaced("\nmodified ", "\nmodest 1\nmodified ")},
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

// What made the font matcher pick the font file is part of the key: a change of any of it costs
// one measurement, after which the cache holds the new state.
TEST(GlyphCache, AChangeOfWhatChoseTheFontIsMeasuredAgain) {
    constexpr const char* kVariable = "TESSARO_TEST_FONT_CHOICE";
    struct Change {
        const char* name;
        std::function<void(const Folder&)> apply;
    };
    const Change changes[] = {
        {"a configuration rewritten",
         [](const Folder& f) { test::WriteFile(f.dir / "conf", "b"); }},
        {"a configuration touched",
         [](const Folder& f) {
             const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 5}};
             ASSERT_EQ(::utimensat(AT_FDCWD, (f.dir / "conf").c_str(), times, 0), 0);
         }},
        {"a font added to a folder",
         [](const Folder& f) { test::WriteFile(f.dir / "fonts/new.ttf", "font"); }},
        {"a configuration that was missing",
         [](const Folder& f) { test::WriteFile(f.dir / "user.conf", "a"); }},
        {"a configuration removed",
         [](const Folder& f) { ASSERT_EQ(std::remove((f.dir / "conf").c_str()), 0); }},
        {"a variable set", [](const Folder&) { ::setenv(kVariable, "", 1); }},
    };
    for (const Change& c : changes) {
        ::unsetenv(kVariable);
        const Folder f;
        test::WriteFile(f.dir / "conf", "a");
        ASSERT_EQ(::mkdir((f.dir / "fonts").c_str(), 0700), 0);
        const FontChoice choice{{kVariable},
                                {f.dir / "conf", f.dir / "fonts", f.dir / "user.conf"}};
        const ProgramRun before(f, f.cache, kVersion, choice);
        const ProgramRun unchanged(f, f.cache, kVersion, choice);
        EXPECT_TRUE(unchanged.cached.FromCache()) << c.name;
        c.apply(f);
        const ProgramRun changed(f, f.cache, kVersion, choice);
        EXPECT_FALSE(changed.cached.FromCache()) << c.name;
        EXPECT_EQ(changed.measured, before.measured) << c.name;
        const ProgramRun after(f, f.cache, kVersion, choice);
        EXPECT_TRUE(after.cached.FromCache()) << c.name;
    }
    // A variable's value, not only whether it is set, and its going.
    const Folder f;
    const FontChoice choice{{kVariable}, {}};
    for (const char* value : {"a", "b", static_cast<const char*>(nullptr)}) {
        if (value)
            ::setenv(kVariable, value, 1);
        else
            ::unsetenv(kVariable);
        const ProgramRun changed(f, f.cache, kVersion, choice);
        EXPECT_FALSE(changed.cached.FromCache()) << (value ? value : "unset");
        const ProgramRun after(f, f.cache, kVersion, choice);
        EXPECT_TRUE(after.cached.FromCache()) << (value ? value : "unset");
    }
}

// A choice that cannot be told, or not kept in lines a cache can read back, is never cached.
TEST(GlyphCache, AChoiceTheCacheCannotHoldIsNeverCached) {
    constexpr const char* kVariable = "TESSARO_TEST_FONT_CHOICE";
    ::setenv(kVariable, "two\nlines", 1);
    const std::vector<std::string> manyPaths(12000, std::string(100, 'p'));
    const std::pair<const char*, std::optional<FontChoice>> choices[] = {
        {"a source that cannot tell", std::nullopt},
        {"a value of two lines", FontChoice{{kVariable}, {}}},
        {"a path of two lines", FontChoice{{}, {"/etc/fonts\n/x.conf"}}},
        {"a key too long to be read back", FontChoice{{}, manyPaths}},
    };
    for (const auto& [name, choice] : choices) {
        const Folder f;
        for (int run = 0; run < 2; ++run) {
            const ProgramRun r(f, f.cache, kVersion, choice);
            EXPECT_FALSE(r.cached.FromCache()) << name;
        }
        EXPECT_FALSE(std::filesystem::exists(f.cache)) << name;
    }
    ::unsetenv(kVariable);
}

// Whatever stands at the cache's name that is not a regular file was put there by someone else:
// it is neither read nor written through nor waited on, and stays as it is; every run measures.
TEST(GlyphCache, AnythingButAFileAtItsNameIsLeftAlone) {
    struct Place {
        const char* name;
        // Puts it at the cache's name and gives the check of what must be unchanged after.
        std::function<std::function<void()>(const Folder&)> put;
    };
    const Place places[] = {
        {"a link to a file of someone else's",
         [](const Folder& f) -> std::function<void()> {
             const std::string victim = f.dir.Write("victim", {'o', 'w', 'n'});
             EXPECT_EQ(::symlink(victim.c_str(), f.cache.c_str()), 0);
             return [victim] { EXPECT_EQ(test::ReadFile(victim), "own"); };
         }},
        {"a link to a cache someone else wrote",
         [](const Folder& f) -> std::function<void()> {
             const std::string planted = f.dir / "planted";
             const ProgramRun model(f, planted);
             const std::string text = test::ReadFile(planted);
             EXPECT_EQ(::symlink(planted.c_str(), f.cache.c_str()), 0);
             return [planted, text] { EXPECT_EQ(test::ReadFile(planted), text); };
         }},
        {"a dangling link",
         [](const Folder& f) -> std::function<void()> {
             const std::string missing = f.dir / "missing";
             EXPECT_EQ(::symlink(missing.c_str(), f.cache.c_str()), 0);
             return [missing] { EXPECT_FALSE(std::filesystem::exists(missing)); };
         }},
        {"a pipe",
         [](const Folder& f) -> std::function<void()> {
             EXPECT_EQ(::mkfifo(f.cache.c_str(), 0600), 0);
             return [cache = f.cache] {
                 struct stat info {};
                 EXPECT_TRUE(::lstat(cache.c_str(), &info) == 0 && S_ISFIFO(info.st_mode));
             };
         }},
    };
    for (const Place& p : places) {
        const Folder f;
        std::filesystem::create_directories(f.dir / "cache/tessaro");
        PatternGlyphs direct(f.font);
        const GlyphRamp expected = BuildRamp(RampKind::Measured, direct, 0);
        const std::function<void()> unchanged = p.put(f);
        for (int run = 0; run < 2; ++run) {
            std::optional<ProgramRun> r;
            EXPECT_TRUE(test::FinishesBesidePipe(f.cache, [&] { r.emplace(f, f.cache); }))
                << p.name << ": waited on the pipe";
            EXPECT_FALSE(r->cached.FromCache()) << p.name;
            EXPECT_EQ(r->measured, expected) << p.name;
        }
        unchanged();
        struct stat info {};
        EXPECT_TRUE(::lstat(f.cache.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) << p.name;
        EXPECT_EQ(test::FilesIn(f.dir / "cache/tessaro"),
                  std::vector<std::string>{"glyph-ink-courier"})
            << p.name << ": no temporary left";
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
