// The fonts a styled page carries, made from its cells and a text font file, and kept in the
// caller's cache: what a hit spares, what a damaged entry costs, what a key tells apart, and a
// text font that cannot be read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>

#include "FontFaces.h"
#include "engine/Documents.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace tessaro {
namespace {

constexpr const char* kDejaVuMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

std::vector<std::uint8_t> DejaVu() {
    const std::string bytes = test::ReadFile(kDejaVuMono);
    return {bytes.begin(), bytes.end()};
}

CellGrid LineOf(std::u32string_view glyphs) {
    CellGrid grid(static_cast<int>(glyphs.size()), 1);
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        grid.At(static_cast<int>(i), 0).glyph = glyphs[i];
    return grid;
}

// A cache in memory that counts what is asked of it.
struct MemoryCache {
    std::map<std::string, std::vector<std::uint8_t>> entries;
    std::vector<std::string> loaded;
    int stores = 0;

    PageFontCache Functions() {
        return {.load = [this](const std::string& key) -> std::optional<std::vector<std::uint8_t>> {
                    loaded.push_back(key);
                    const auto it = entries.find(key);
                    if (it == entries.end()) return std::nullopt;
                    return it->second;
                },
                .store =
                    [this](const std::string& key, const std::vector<std::uint8_t>& bytes) {
                        ++stores;
                        entries[key] = bytes;
                    }};
    }
};

struct FontFolder {
    test::TempDir dir;
    TextFontFile font{dir.Write("Mono.ttf", DejaVu()), 0, "Test Mono"};
};

TEST(PageFontsOf, SplitTheCharactersShownBetweenTheTwoFonts) {
    FontFolder folder;
    const PageFonts fonts = PageFontsFor(LineOf(U"Az\u2588A\u2801z"), folder.font);
    EXPECT_EQ(fonts.textEmbedding, TextFontEmbedding::Embedded);
    EXPECT_EQ(test::MappedByWoff2(fonts.text), (std::set<char32_t>{U' ', U'A', U'z'}));
    EXPECT_EQ(test::MappedByWoff2(fonts.cells), (std::set<char32_t>{U' ', U'\u2588', U'\u2801'}));
    EXPECT_EQ(fonts.textFamily, "Test Mono");
    EXPECT_EQ(fonts.textFile, folder.font.path);
}

// A page of mosaic characters alone needs no text font: it is not even looked for (fontconfig's
// configuration costs more than the page), the cell font is carried, and a second page finds it
// in the cache. One character the cell font does not draw, and the text font is asked for once.
TEST(PageFontsOf, TheTextFontIsLookedForOnlyWhenThePageShowsOneOfItsCharacters) {
    FontFolder folder;
    MemoryCache cache;
    int asked = 0;
    const auto find = [&] {
        ++asked;
        return folder.font;
    };
    const PageFonts mosaic =
        PageFontsFor(LineOf(U"\u2588 \u2580\U0001CD00"), find, cache.Functions());
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(mosaic.textEmbedding, TextFontEmbedding::NotNeeded);
    EXPECT_TRUE(mosaic.text.empty());
    EXPECT_EQ(test::MappedByWoff2(mosaic.cells),
              (std::set<char32_t>{U' ', U'\u2580', U'\u2588', U'\U0001CD00'}));
    EXPECT_EQ(cache.stores, 1);
    const PageFonts again =
        PageFontsFor(LineOf(U"\u2588 \u2580\U0001CD00"), find, cache.Functions());
    EXPECT_EQ(cache.stores, 1) << "the second page finds the cell font in the cache";
    EXPECT_EQ(again.cells, mosaic.cells);
    EXPECT_EQ(again.textEmbedding, TextFontEmbedding::NotNeeded);

    const PageFonts mixed = PageFontsFor(LineOf(U"\u2588A"), find, cache.Functions());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(mixed.textEmbedding, TextFontEmbedding::Embedded);
    EXPECT_EQ(test::MappedByWoff2(mixed.text), (std::set<char32_t>{U' ', U'A'}));
}

// A warm hit is taken as it is: the planted fonts of another page come back, so nothing was
// subset for this one.
TEST(PageFontsOf, AHitIsCarriedWithoutMakingTheFontsAgain) {
    FontFolder folder;
    MemoryCache cache;
    const CellGrid page = LineOf(U"A\u2588");
    const PageFonts cold = PageFontsFor(page, folder.font, cache.Functions());
    ASSERT_EQ(cache.stores, 1);
    const PageFonts warm = PageFontsFor(page, folder.font, cache.Functions());
    EXPECT_EQ(cache.stores, 1);
    EXPECT_EQ(warm.cells, cold.cells);
    EXPECT_EQ(warm.text, cold.text);
    EXPECT_EQ(warm.textFamily, "Test Mono");

    MemoryCache other;
    PageFontsFor(LineOf(U"B\u2580"), folder.font, other.Functions());
    cache.entries.begin()->second = other.entries.begin()->second;
    const PageFonts planted = PageFontsFor(page, folder.font, cache.Functions());
    EXPECT_EQ(cache.stores, 1);
    EXPECT_EQ(test::MappedByWoff2(planted.cells), (std::set<char32_t>{U' ', U'\u2580'}));
    EXPECT_EQ(test::MappedByWoff2(planted.text), (std::set<char32_t>{U' ', U'B'}));
}

// Bytes that do not read back as fonts are a miss: made again, stored again, never carried.
TEST(PageFontsOf, ADamagedEntryIsMadeAgain) {
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    auto cellsLength = [](std::vector<std::uint8_t>& b, std::uint32_t n) {
        for (int i = 0; i < 4; ++i)
            b[1 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(n >> (8 * i));
    };
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }},
        {"header cut short", [](auto& b) { b.resize(4); }},
        {"unknown outcome", [](auto& b) { b[0] = 9; }},
        {"unreadable is never stored", [](auto& b) { b[0] = 3; }},
        {"cells beyond the end",
         [&](auto& b) { cellsLength(b, static_cast<std::uint32_t>(b.size())); }},
        {"cells no WOFF2", [](auto& b) { b[5] ^= 0xFF; }},
        {"text no WOFF2",
         [&](auto& b) { cellsLength(b, static_cast<std::uint32_t>(b.size() - 5)); }},
        {"text cut off", [](auto& b) { b.resize(b.size() - 1); }},
        {"text beside a licence that forbids it", [](auto& b) { b[0] = 1; }},
    };
    FontFolder folder;
    const CellGrid page = LineOf(U"Az\u2588");
    MemoryCache cache;
    const PageFonts fresh = PageFontsFor(page, folder.font, cache.Functions());
    const std::vector<std::uint8_t> good = cache.entries.begin()->second;
    for (const Case& c : cases) {
        c.damage(cache.entries.begin()->second);
        const int stores = cache.stores;
        const PageFonts fonts = PageFontsFor(page, folder.font, cache.Functions());
        EXPECT_EQ(cache.stores, stores + 1) << c.name;
        EXPECT_EQ(cache.entries.begin()->second, good) << c.name;
        EXPECT_EQ(fonts.textEmbedding, TextFontEmbedding::Embedded) << c.name;
        EXPECT_EQ(fonts.cells, fresh.cells) << c.name;
        EXPECT_EQ(fonts.text, fresh.text) << c.name;
    }
}

// The key changes with everything the fonts are made of, and only then.
TEST(PageFontsOf, TheKeyNamesWhatTheFontsAreMadeOf) {
    FontFolder folder;
    MemoryCache cache;
    auto keyFor = [&](const CellGrid& page, const TextFontFile& font) {
        PageFontsFor(page, font, cache.Functions());
        return cache.loaded.back();
    };
    const CellGrid page = LineOf(U"A\u2588");
    const std::string key = keyFor(page, folder.font);
    EXPECT_EQ(keyFor(LineOf(U"\u2588A\u2588"), folder.font), key);  // the same characters

    std::vector<std::string> others;
    others.push_back(keyFor(LineOf(U"A\u2580"), folder.font));
    others.push_back(keyFor(page, {folder.font.path, 1, "Test Mono"}));
    const std::string copy = folder.dir.Write("Other.ttf", DejaVu());
    others.push_back(keyFor(page, {copy, 0, "Test Mono"}));
    // The same name, another file (a package update): a new inode.
    ASSERT_EQ(std::rename(copy.c_str(), folder.font.path.c_str()), 0);
    others.push_back(keyFor(page, folder.font));
    // The same file, changed in place.
    const timespec earlier[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.font.path.c_str(), earlier, 0), 0);
    others.push_back(keyFor(page, folder.font));
    const std::vector<std::uint8_t> longer = [] {
        auto bytes = DejaVu();
        bytes.push_back(0);
        return bytes;
    }();
    folder.dir.Write("Mono.ttf", longer);
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.font.path.c_str(), earlier, 0), 0);
    others.push_back(keyFor(page, folder.font));

    const std::set<std::string> distinct(others.begin(), others.end());
    EXPECT_EQ(distinct.size(), others.size());
    EXPECT_FALSE(distinct.contains(key));
}

// A text font that cannot be read is no error of the page: it carries the cell font and names
// the text font, and nothing of it is kept.
TEST(PageFontsOf, AFontThatCannotBeReadIsNamedNotCarried) {
    test::TempDir dir;
    const std::string garbage = dir.Write("Garbage.ttf", std::vector<std::uint8_t>(4000, 0x42));
    const std::string cut = dir.Write("Cut.ttf", [] {
        auto bytes = DejaVu();
        bytes.resize(bytes.size() / 3);
        return bytes;
    }());
    const std::string fifo = dir / "Fifo.ttf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        int error;
    };
    const Case cases[] = {
        {dir / "Missing.ttf", ENOENT},
        {dir.path(), EISDIR},
        {garbage, 0},
        {cut, 0},
        {fifo, EINVAL},
        {"", ENOENT},
    };
    for (const Case& c : cases) {
        MemoryCache cache;
        PageFonts fonts;
        // A pipe at the name must not hold the page up.
        ASSERT_TRUE(test::FinishesBesidePipe(fifo, [&] {
            fonts = PageFontsFor(LineOf(U"A\u2588"), {c.path, 0, "Gone Mono"}, cache.Functions());
        })) << c.path;
        EXPECT_EQ(fonts.textEmbedding, TextFontEmbedding::Unreadable) << c.path;
        EXPECT_EQ(fonts.textErrno, c.error) << c.path;
        EXPECT_TRUE(fonts.text.empty()) << c.path;
        EXPECT_EQ(test::MappedByWoff2(fonts.cells), (std::set<char32_t>{U' ', U'\u2588'}))
            << c.path;
        EXPECT_EQ(fonts.textFamily, "Gone Mono");
        EXPECT_EQ(fonts.textFile, c.path);
        EXPECT_EQ(cache.stores, 0) << c.path;
    }
}

// A licence that forbids embedding is a property of the file: kept, and a hit says so too.
TEST(PageFontsOf, ALicenceThatForbidsItIsKeptWithTheCellFont) {
    test::TempDir dir;
    const TextFontFile font{dir.Write("Kept.ttf", test::WithFsType(DejaVu(), 0x0002)), 0, "Kept"};
    MemoryCache cache;
    for (int run = 0; run < 2; ++run) {
        const PageFonts fonts = PageFontsFor(LineOf(U"A\u2588"), font, cache.Functions());
        EXPECT_EQ(fonts.textEmbedding, TextFontEmbedding::LicenceForbids);
        EXPECT_TRUE(fonts.text.empty());
        EXPECT_EQ(test::MappedByWoff2(fonts.cells), (std::set<char32_t>{U' ', U'\u2588'}));
    }
    EXPECT_EQ(cache.stores, 1);
}

}  // namespace
}  // namespace tessaro
