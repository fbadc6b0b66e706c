// The converter's caches as its runs see them: a cache never changes a document. Whatever stands
// at a cache's name, and whatever fontconfig has come to choose since the cache was written, a run
// gives the document a run without any cache gives, and leaves alone what is not its own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "Fixtures.h"
#include "RunProgram.h"
#include "engine/Ramps.h"
#include "engine/Symbols.h"

namespace tessaro::cli {
namespace {

using namespace test;
namespace fs = std::filesystem;

// Fontconfig configurations of fonts copied into folders of their own, so that what each
// configuration offers is known: the monospace font of the ascii symbols and the ramp's Courier,
// found where this system's fontconfig keeps them, as every test of the fonts relies on.
struct Fonts {
    TempDir dir;
    std::string courier;
    std::string courierFamily;
    std::string monospace;

    Fonts() {
        FontconfigGlyphSource ramp;
        ramp.Begin();
        courier = ramp.FontFile();
        courierFamily = ramp.MatchedFamily();
        FontconfigCellGlyphSource cells;
        cells.Cover('A');
        monospace = cells.FontFile();
    }

    // A folder of those fonts, and the configuration that offers them, whose path it returns. It
    // names the Courier font for Courier, as the system's configuration does.
    std::string Configuration(const std::string& name,
                              const std::vector<std::string>& fonts) const {
        const std::string folder = dir / name;
        fs::create_directories(folder);
        for (const std::string& font : fonts) AddFont(name, font);
        WriteFile(dir / (name + ".conf"),
                  "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + folder + "</dir><cachedir>" +
                      (dir / "fontconfig-cache") +
                      "</cachedir><alias><family>Courier</family><prefer><family>" + courierFamily +
                      "</family></prefer></alias></fontconfig>\n");
        return dir / (name + ".conf");
    }
    // As a font package does, to the folder of configuration `name`.
    void AddFont(const std::string& name, const std::string& font) const {
        fs::copy_file(font, fs::path(dir / name) / fs::path(font).filename());
    }
};

struct Documents {
    Outcome ascii;
    Outcome ramp;
};

// The ascii symbols and the plain measured ramp of a small picture, with the caches in cacheHome.
Documents Convert(const TempDir& dir, const std::string& configuration,
                  const std::string& cacheHome) {
    const std::vector<std::string> environment = {"FONTCONFIG_FILE=" + configuration,
                                                  "XDG_CACHE_HOME=" + cacheHome};
    const std::string picture = dir / "p.png";
    if (!fs::exists(picture)) WritePng(picture, 24, 16, PhotoLike);
    return {RunProgram(TESSARO_CONVERT_BIN, dir,
                       {"--symbols", "ascii", "-f", "ansi", "-w", "12", "-o", "-", picture},
                       "/dev/null", environment),
            RunProgram(TESSARO_CONVERT_BIN, dir,
                       {"-m", "mono", "-f", "text", "-w", "12", "-o", "-", picture}, "/dev/null",
                       environment)};
}

// Runs with a cache home where no folder can be made, so that there is no cache at all.
Documents Uncached(const TempDir& dir, const std::string& configuration) {
    if (!fs::exists(dir / "no-cache")) WriteFile(dir / "no-cache", "");
    return Convert(dir, configuration, dir / "no-cache/under-a-file");
}

void ExpectSame(const Documents& got, const Documents& expected, const std::string& when) {
    EXPECT_FALSE(got.ascii.hung || got.ramp.hung) << when << ": hung";
    EXPECT_EQ(got.ascii.status, 0) << when << ": " << got.ascii.err;
    EXPECT_EQ(got.ramp.status, 0) << when << ": " << got.ramp.err;
    EXPECT_EQ(got.ascii.out, expected.ascii.out) << when;
    EXPECT_EQ(got.ramp.out, expected.ramp.out) << when;
}

TEST(GlyphCacheRun, FollowsWhatFontconfigChoosesNow) {
    const Fonts fonts;
    ASSERT_NE(fonts.monospace, fonts.courier) << "the test needs two monospace fonts";
    const std::string courierOnly = fonts.Configuration("courier-only", {fonts.courier});
    const std::string both = fonts.Configuration("both", {fonts.courier, fonts.monospace});
    const TempDir dir;
    const Documents withCourier = Uncached(dir, courierOnly);
    const Documents withBoth = Uncached(dir, both);
    ASSERT_EQ(withCourier.ascii.status, 0) << withCourier.ascii.err;
    ASSERT_NE(withCourier.ascii.out, withBoth.ascii.out)
        << "the two configurations must choose different fonts for the ascii symbols";

    // Back and forth between the configurations, with one cache.
    const std::string cache = dir / "cache";
    ExpectSame(Convert(dir, courierOnly, cache), withCourier, "first with Courier only");
    ExpectSame(Convert(dir, both, cache), withBoth, "then with both");
    ExpectSame(Convert(dir, courierOnly, cache), withCourier, "again with Courier only");
    ExpectSame(Convert(dir, both, cache), withBoth, "again with both");

    // The configuration unchanged, a font installed into the folder it names.
    const std::string growing = fonts.Configuration("growing", {fonts.courier});
    ExpectSame(Convert(dir, growing, cache), Uncached(dir, growing), "before the install");
    fonts.AddFont("growing", fonts.monospace);
    const Documents installed = Uncached(dir, growing);
    EXPECT_EQ(installed.ascii.out, withBoth.ascii.out);
    ExpectSame(Convert(dir, growing, cache), installed, "after the install");
}

// Whatever stands at a cache's name that is not a regular file was put there by someone else: the
// run neither waits on it nor reads or writes through it, and leaves it as it is.
TEST(GlyphCacheRun, LeavesAloneWhatStandsAtACachesName) {
    const Fonts fonts;
    const std::string configuration =
        fonts.Configuration("fonts", {fonts.courier, fonts.monospace});
    struct Place {
        const char* name;
        // Puts it at `at` and gives the check of what must be unchanged after.
        std::function<std::function<void()>(const TempDir&, const std::string& at)> put;
    };
    const Place places[] = {
        {"a pipe",
         [](const TempDir&, const std::string& at) -> std::function<void()> {
             EXPECT_EQ(::mkfifo(at.c_str(), 0600), 0);
             return [at] {
                 struct stat info {};
                 EXPECT_TRUE(::lstat(at.c_str(), &info) == 0 && S_ISFIFO(info.st_mode)) << at;
             };
         }},
        {"a link to someone else's file",
         [](const TempDir& dir, const std::string& at) -> std::function<void()> {
             const std::string victim = dir / ("victim-" + fs::path(at).filename().string());
             WriteFile(victim, "someone else's");
             EXPECT_EQ(::symlink(victim.c_str(), at.c_str()), 0);
             return [victim] { EXPECT_EQ(ReadFile(victim), "someone else's") << victim; };
         }},
        {"a dangling link",
         [](const TempDir& dir, const std::string& at) -> std::function<void()> {
             const std::string missing = dir / ("missing-" + fs::path(at).filename().string());
             EXPECT_EQ(::symlink(missing.c_str(), at.c_str()), 0);
             return [missing] { EXPECT_FALSE(fs::exists(missing)) << missing; };
         }},
    };
    const TempDir dir;
    const Documents expected = Uncached(dir, configuration);
    ASSERT_EQ(expected.ascii.status, 0) << expected.ascii.err;
    for (const Place& p : places) {
        const TempDir place;
        fs::create_directories(place / "cache/tessaro");
        std::vector<std::function<void()>> unchanged;
        for (const char* name : {"glyph-ink-courier", "cell-glyphs-monospace"})
            unchanged.push_back(p.put(place, place / "cache/tessaro/" + name));
        for (int run = 0; run < 2; ++run)
            ExpectSame(Convert(dir, configuration, place / "cache"), expected, p.name);
        for (const auto& check : unchanged) check();
        EXPECT_EQ(FilesIn(place / "cache/tessaro"),
                  (std::vector<std::string>{"cell-glyphs-monospace", "glyph-ink-courier"}))
            << p.name;
    }
}

}  // namespace
}  // namespace tessaro::cli
