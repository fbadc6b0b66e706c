// The fonts of styled pages as the converter's runs see them: the cache's files (what makes an
// entry a miss, what is pruned), pages that carry their fonts and nothing that reaches out,
// fonts that are named instead of carried and what the run says of them, and the font fontconfig
// chooses being the one embedded.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "Fixtures.h"
#include "InProcess.h"
#include "RunProgram.h"
#include "cli/PageFontCache.h"
#include "engine/fonts/Sfnt.h"

namespace tessaro::cli {
namespace {

using namespace test;
namespace fs = std::filesystem;

constexpr const char* kDejaVuMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr const char* kVersion = "9.8.7";

std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// DejaVu Sans Mono with its licence bits replaced.
std::string DejaVuWithFsType(std::uint16_t fsType) {
    const std::string text = ReadFile(kDejaVuMono);
    const std::vector<std::uint8_t> bytes = Bytes(text);
    const fonts::Sfnt sfnt = fonts::ReadSfnt(bytes);
    std::vector<fonts::OwnedTable> tables;
    for (const fonts::SfntTable& t : sfnt.tables) {
        tables.push_back({std::string(t.tag), {t.data.begin(), t.data.end()}});
        if (t.tag == "OS/2") fonts::Set16(tables.back().data, 8, fsType);
    }
    const std::vector<std::uint8_t> out = fonts::WriteSfnt(sfnt.version, std::move(tables));
    return {out.begin(), out.end()};
}

TEST(PageFontCacheFile, Crc32IsZlibs) {
    EXPECT_EQ(Crc32(Bytes("123456789")), 0xCBF43926u);
    EXPECT_EQ(Crc32({}), 0u);
}

// Whatever does not read back exactly as the entry of the key is a miss; a store mends it.
TEST(PageFontCacheFile, AnEntryThatDoesNotReadBackIsAMiss) {
    const TempDir dir;
    const std::string folder = dir / "fonts";
    const PageFontCache cache = PageFontCacheIn(folder, kVersion);
    const std::vector<std::uint8_t> payload = Bytes("wOF2 the fonts\n\0\xff of a page");
    cache.store("key one", payload);
    ASSERT_EQ(cache.load("key one"), payload);
    EXPECT_EQ(cache.load("key two"), std::nullopt);
    EXPECT_EQ(PageFontCacheIn(folder, "9.8.8").load("key one"), std::nullopt);

    const std::string entry = PageFontCacheEntry(folder, kVersion, "key one");
    const std::string good = ReadFile(entry);
    const struct {
        const char* name;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"payload byte", [](std::string& t) { t.back() ^= 1; }},
        {"payload cut short", [](std::string& t) { t.pop_back(); }},
        {"a byte more", [](std::string& t) { t.push_back('x'); }},
        {"another key of the same length",
         [](std::string& t) { t.replace(t.find("key one"), 7, "key 1ne"); }},
        {"another format", [](std::string& t) { t[t.find('1')] = '2'; }},
        {"length not a number", [](std::string& t) { t.replace(t.find("\n") + 1, 1, "x"); }},
        {"empty", [](std::string& t) { t.clear(); }},
    };
    for (const auto& c : cases) {
        std::string damaged = good;
        c.damage(damaged);
        WriteFile(entry, damaged);
        EXPECT_EQ(cache.load("key one"), std::nullopt) << c.name;
        cache.store("key one", payload);
        EXPECT_EQ(ReadFile(entry), good) << c.name;
    }
    // A link at the entry's name is not followed, and a store replaces the link, not its target.
    const std::string target = dir / "elsewhere";
    WriteFile(target, good);
    fs::remove(entry);
    fs::create_symlink(target, entry);
    EXPECT_EQ(cache.load("key one"), std::nullopt);
    cache.store("key one", payload);
    EXPECT_FALSE(fs::is_symlink(entry));
    EXPECT_EQ(ReadFile(target), good);
}

// The folder keeps the newest entries; a hit makes an entry new again.
TEST(PageFontCacheFile, KeepsTheEntriesUsedLast) {
    const TempDir dir;
    const std::string folder = dir / "fonts";
    const PageFontCache cache = PageFontCacheIn(folder, kVersion, 3);
    auto storeAged = [&](const std::string& key, long age) {
        cache.store(key, Bytes(key));
        const timespec when[2] = {{1000000000 + age, 0}, {1000000000 + age, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, PageFontCacheEntry(folder, kVersion, key).c_str(), when, 0),
                  0);
    };
    WriteFile(dir / "fonts-not-ours", "");
    storeAged("a", 1);
    storeAged("b", 2);
    storeAged("c", 3);
    WriteFile(folder + "/notes.txt", "not an entry");
    cache.store("d", Bytes("d"));  // now: "a" is the oldest of four
    EXPECT_EQ(cache.load("a"), std::nullopt);
    EXPECT_EQ(cache.load("b"), Bytes("b"));  // used: newer than "c" now
    cache.store("e", Bytes("e"));
    EXPECT_EQ(cache.load("c"), std::nullopt);
    for (const char* kept : {"b", "d", "e"}) EXPECT_EQ(cache.load(kept), Bytes(kept)) << kept;
    EXPECT_TRUE(fs::exists(folder + "/notes.txt"));
    EXPECT_EQ(FilesIn(folder).size(), 4u);
}

// A styled page in a file of the run, with its fonts from textFont and its cache in folder.
struct PageRun {
    RunResult result;
    std::vector<std::string> pages;
};

PageRun ConvertPages(const TempDir& dir, const std::vector<std::string>& options,
                     const std::string& textFont, const std::string& cacheFolder,
                     int pictures = 1) {
    std::vector<std::string> args = options;
    PageRun run;
    for (int i = 0; i < pictures; ++i) {
        const std::string picture = dir / ("p" + std::to_string(i) + ".png");
        if (!fs::exists(picture)) WritePng(picture, 24 + 8 * i, 16, PhotoLike);
        args.push_back(picture);
    }
    Connections with;
    with.textFont = [textFont] { return TextFontFile{textFont, 0, "Test Mono"}; };
    with.pageFontCacheFolder = cacheFolder;
    run.result = RunInProcess(args, with);
    for (int i = 0; i < pictures; ++i) {
        const std::string page = dir / ("p" + std::to_string(i) + ".html");
        run.pages.push_back(fs::exists(page) ? ReadFile(page) : std::string());
    }
    return run;
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// A page asks for nothing: every url( is a data: URL, no address but the doctype's name (base64
// has no colon), no script, link, import or source of any kind.
void ExpectSelfContained(const std::string& page, const std::string& what) {
    EXPECT_EQ(Count(page, "url("), Count(page, "url(data:font/woff2;base64,")) << what;
    const std::string body = page.substr(page.find('\n'));
    for (const char* reach : {"://", "<script", "<link", "@import", "src=", "<img", "<object"})
        EXPECT_EQ(body.find(reach), std::string::npos) << what << ": " << reach;
}

TEST(PageFontsRun, EveryStyledPageCarriesItsFontsAndReachesForNothing) {
    const char* const looks[] = {"--symbols ascii",          "--symbols block,ascii",
                                 "--symbols quad,ascii",     "--symbols sextant,ascii",
                                 "--symbols braille,ascii",  "--palette 16",
                                 "-m ascii --dither ordered"};
    for (const char* look : looks) {
        const TempDir dir;
        std::vector<std::string> options = {"-f", "html", "-w", "16", "-q"};
        std::istringstream words(look);
        for (std::string w; words >> w;) options.push_back(w);
        const PageRun run = ConvertPages(dir, options, kDejaVuMono, dir / "cache");
        ASSERT_EQ(run.result.status, 0) << look << run.result.err;
        EXPECT_EQ(run.result.err, "") << look;
        const std::string& page = run.pages[0];
        EXPECT_EQ(Count(page, "@font-face{font-family:\"Tessaro Cells\""), 1u) << look;
        EXPECT_EQ(Count(page, "@font-face{font-family:\"Tessaro Text\""), 1u) << look;
        EXPECT_NE(page.find("font-family:\"Tessaro Text\",\"Tessaro Cells\";font-size:16px"),
                  std::string::npos)
            << look;
        ExpectSelfContained(page, look);
    }
}

// A page the cell font draws alone carries it alone: no text font is looked for or embedded.
TEST(PageFontsRun, AMosaicPageCarriesTheCellFontAlone) {
    for (const char* set : {"block", "quad", "sextant", "octant", "braille"}) {
        const TempDir dir;
        const PageRun run = ConvertPages(dir, {"-f", "html", "-w", "16", "-q", "--symbols", set},
                                         dir / "no such font.ttf", dir / "cache");
        ASSERT_EQ(run.result.status, 0) << set << run.result.err;
        EXPECT_EQ(run.result.err, "") << set;
        const std::string& page = run.pages[0];
        EXPECT_EQ(Count(page, "@font-face{font-family:\"Tessaro Cells\""), 1u) << set;
        EXPECT_EQ(page.find("Tessaro Text"), std::string::npos) << set;
        EXPECT_NE(page.find("font-family:\"Tessaro Cells\";font-size:16px"), std::string::npos)
            << set;
        ExpectSelfContained(page, set);
    }
}

// The seed's ramp page is what it always was: no head, no fonts.
TEST(PageFontsRun, TheRampsPageCarriesNoFonts) {
    const TempDir dir;
    const PageRun run = ConvertPages(dir, {"-f", "html", "-w", "16"}, kDejaVuMono, dir / "cache");
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_EQ(run.pages[0].find("<head>"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "cache"));
}

// A warm run carries the very fonts the cold one made, without a second entry; a damaged entry
// is made again and rewritten as it was; another page's characters are another entry.
TEST(PageFontsRun, TheCacheNeverChangesAPage) {
    const TempDir dir;
    const std::string cache = dir / "cache";
    const std::vector<std::string> options = {"-f", "html", "-w", "16", "--symbols", "block,ascii"};
    const PageRun cold = ConvertPages(dir, options, kDejaVuMono, cache);
    ASSERT_EQ(cold.result.status, 0) << cold.result.err;
    const std::vector<std::string> entries = FilesIn(cache);
    ASSERT_EQ(entries.size(), 1u);
    const std::string entry = cache + "/" + entries[0];
    const std::string stored = ReadFile(entry);

    EXPECT_EQ(ConvertPages(dir, options, kDejaVuMono, cache).pages, cold.pages);
    EXPECT_EQ(FilesIn(cache), entries);
    std::string damaged = stored;
    damaged[damaged.size() / 2] ^= 0x20;
    WriteFile(entry, damaged);
    EXPECT_EQ(ConvertPages(dir, options, kDejaVuMono, cache).pages, cold.pages);
    EXPECT_EQ(ReadFile(entry), stored);
    EXPECT_EQ(ConvertPages(dir, options, kDejaVuMono, "").pages, cold.pages);

    std::vector<std::string> other = options;
    other[5] = "braille";
    ConvertPages(dir, other, kDejaVuMono, cache);
    EXPECT_EQ(FilesIn(cache).size(), 2u);
}

// A font its licence keeps off the page: the page names it after the cell font and the run
// says so once, however many pages it writes; the pages are converted (status 0).
TEST(PageFontsRun, AFontItsLicenceKeepsOffIsNamedAndSaidOnce) {
    const TempDir dir;
    const std::string kept = dir / "Kept.ttf";
    WriteFile(kept, DejaVuWithFsType(0x0002));
    const PageRun run = ConvertPages(
        dir, {"-f", "html", "-w", "16", "--symbols", "ascii", "-j", "2"}, kept, dir / "cache", 3);
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_EQ(Count(run.result.err, "\n"), 1u) << run.result.err;
    EXPECT_NE(run.result.err.find("the font Test Mono (" + kept +
                                  ") may not be embedded: its licence forbids it"),
              std::string::npos)
        << run.result.err;
    for (const std::string& page : run.pages) {
        EXPECT_EQ(page.find("Tessaro Text"), std::string::npos);
        EXPECT_EQ(Count(page, "@font-face{font-family:\"Tessaro Cells\""), 1u);
        EXPECT_NE(page.find("font-family:\"Tessaro Cells\",\"Test Mono\",\"DejaVu Sans Mono\""),
                  std::string::npos);
        ExpectSelfContained(page, "licence");
    }
}

// A font that cannot be read when the page is made: each page is written, naming it, each says
// so, and the run ends with status 1 although every page is there.
TEST(PageFontsRun, AFontThatCannotBeReadLeavesThePagesWrittenAndTheRunFailed) {
    const TempDir dir;
    const std::string damaged = dir / "Damaged.ttf";
    WriteFile(damaged, ReadFile(kDejaVuMono).substr(0, 5000));
    for (const int pictures : {1, 2}) {
        const PageRun run = ConvertPages(dir, {"-f", "html", "-w", "16", "--symbols", "ascii"},
                                         damaged, dir / "cache", pictures);
        EXPECT_EQ(run.result.status, 1) << run.result.err;
        EXPECT_EQ(Count(run.result.err, "the font " + damaged +
                                            " cannot be embedded: it is damaged or no font; the "
                                            "page names it instead\n"),
                  static_cast<std::size_t>(pictures))
            << run.result.err;
        for (const std::string& page : run.pages) {
            EXPECT_TRUE(page.ends_with("</html>\r\n"));
            EXPECT_EQ(Count(page, "@font-face{font-family:\"Tessaro Cells\""), 1u);
            EXPECT_EQ(page.find("Tessaro Text"), std::string::npos);
        }
    }
    EXPECT_FALSE(fs::exists(dir / "cache") && !FilesIn(dir / "cache").empty());
}

// The page embeds the font fontconfig chooses, the very file the matcher measures: a
// configuration that offers only a copy whose licence forbids it makes the run name that copy.
TEST(PageFontsRun, EmbedsTheFontFontconfigChooses) {
    const TempDir dir;
    const std::string folder = dir / "fonts";
    fs::create_directories(folder);
    const std::string copy = folder + "/DejaVuSansMono.ttf";
    WriteFile(copy, DejaVuWithFsType(0x0002));
    WriteFile(dir / "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + folder +
                                      "</dir><cachedir>" + (dir / "fc-cache") +
                                      "</cachedir></fontconfig>\n");
    WritePng(dir / "p.png", 24, 16, PhotoLike);
    const Outcome outcome = RunProgram(
        TESSARO_CONVERT_BIN, dir,
        {"-f", "html", "-w", "12", "--symbols", "ascii", "-o", dir / "p.html", dir / "p.png"},
        "/dev/null",
        {"FONTCONFIG_FILE=" + (dir / "fonts.conf"), "XDG_CACHE_HOME=" + (dir / "xdg")});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.err.find("(" + copy + ") may not be embedded"), std::string::npos)
        << outcome.err;

    WriteFile(copy, ReadFile(kDejaVuMono));
    const Outcome embedded = RunProgram(
        TESSARO_CONVERT_BIN, dir,
        {"-f", "html", "-w", "12", "--symbols", "ascii", "-o", dir / "p.html", dir / "p.png"},
        "/dev/null",
        {"FONTCONFIG_FILE=" + (dir / "fonts.conf"), "XDG_CACHE_HOME=" + (dir / "xdg")});
    EXPECT_EQ(embedded.status, 0) << embedded.err;
    EXPECT_EQ(embedded.err, "");
    EXPECT_NE(ReadFile(dir / "p.html").find("@font-face{font-family:\"Tessaro Text\""),
              std::string::npos);
    EXPECT_EQ(FilesIn(dir / "xdg/tessaro/fonts").size(), 2u);
}

}  // namespace
}  // namespace tessaro::cli
