#include <gtest/gtest.h>

#include "FontFaces.h"
#include "base/Error.h"
#include "engine/fonts/CellFont.h"
#include "engine/fonts/FontSubset.h"
#include "support/Files.h"

namespace tessaro {
namespace {

// The text font a page embeds, from fonts-dejavu-core (a build dependency), named by its path
// so that no fontconfig set-up of this machine decides which file it is.
constexpr const char* kDejaVuMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST(FontSubset, MapsExactlyTheRequestedCodesTheFontHas) {
    const std::vector<std::uint8_t> dejaVu = Bytes(test::ReadFile(kDejaVuMono));
    ASSERT_FALSE(dejaVu.empty()) << kDejaVuMono;
    struct Case {
        std::span<const std::uint8_t> font;
        std::vector<char32_t> asked;
        std::set<char32_t> mapped;
    };
    const Case cases[] = {
        {dejaVu, {U'H', U'e', U'l', U'l', U'o'}, {U'H', U'e', U'l', U'o'}},
        {dejaVu, {U' ', U'~', U'\u2591'}, {U' ', U'~', U'\u2591'}},
        // A character the font lacks is left out, not mapped to .notdef.
        {dejaVu, {U'A', U'\U0001CD00'}, {U'A'}},
        {fonts::CellFontBytes(),
         {U'\u2588', U'\U0001FB00', U'\u2800', U'\U0001CDE5', U'A'},
         {U'\u2588', U'\U0001FB00', U'\u2800', U'\U0001CDE5'}},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> subset = fonts::SubsetFont(c.font, 0, c.asked);
        test::MemoryFace face(subset);
        ASSERT_TRUE(face);
        EXPECT_EQ(test::MappedCodes(face.face.get()), c.mapped);
        EXPECT_LT(subset.size(), c.font.size() / 4);
    }
}

// The subset's glyphs are the original's, pixel for pixel.
TEST(FontSubset, KeepsTheGlyphsAsTheyWere) {
    const std::vector<std::uint8_t> dejaVu = Bytes(test::ReadFile(kDejaVuMono));
    ASSERT_FALSE(dejaVu.empty()) << kDejaVuMono;
    const std::vector<char32_t> codes = {U'g', U'@', U'\u00e9'};  // é is a composite
    const std::vector<std::uint8_t> subset = fonts::SubsetFont(dejaVu, 0, codes);
    test::MemoryFace original(dejaVu);
    test::MemoryFace cut(subset);
    ASSERT_TRUE(original && cut);
    for (const char32_t code : codes) {
        const test::CellPixels before = test::DrawInCell(original.face.get(), code, 32);
        const test::CellPixels after = test::DrawInCell(cut.face.get(), code, 32);
        ASSERT_FALSE(before.coverage.empty());
        EXPECT_EQ(after.coverage, before.coverage) << static_cast<unsigned>(code);
    }
}

TEST(FontSubset, RefusesWhatIsNoFont) {
    const std::span<const std::uint8_t> cells = fonts::CellFontBytes();
    const std::vector<std::uint8_t> garbage(4096, 0x5A);
    struct Case {
        std::span<const std::uint8_t> bytes;
        unsigned faceIndex;
    };
    const Case cases[] = {
        {{}, 0},
        {garbage, 0},
        {cells.first(40), 0},  // the table directory cut short
        {cells, 1},            // one face only
    };
    const std::vector<char32_t> codes = {U'\u2588'};
    for (const Case& c : cases) {
        try {
            fonts::SubsetFont(c.bytes, c.faceIndex, codes);
            ADD_FAILURE() << c.bytes.size() << " bytes, face " << c.faceIndex;
        } catch (const Error& e) {
            EXPECT_EQ(e.Reason(), ErrorReason::FontUnusable);
        }
    }
}

}  // namespace
}  // namespace tessaro
