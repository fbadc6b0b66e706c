/*
 * Checks how a page's characters are divided between a text font and the cell font, and which text
 * fonts are left out. The tests give PageFontsFor a font file and the characters shown, then read
 * back the code points mapped in the two WOFF2 results. A licence that forbids embedding is an
 * outcome the caller can read, while bytes that are no font raise an Error.
 */
#include <gtest/gtest.h>

#include "FontFaces.h"
#include "base/Error.h"
#include "engine/fonts/FontSubset.h"
#include "engine/fonts/PageFonts.h"
#include "engine/fonts/Sfnt.h"
#include "support/Files.h"

namespace tessaro {
namespace {

constexpr const char* kDejaVuMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

std::vector<std::uint8_t> DejaVu() {
    const std::string bytes = test::ReadFile(kDejaVuMono);
    return {bytes.begin(), bytes.end()};
}

// Eight characters give nine mappings, four in the text font and five in the cell font, because
// the space is in both.
const std::vector<char32_t> kShown = {U' ',      U'A',      U'z',          U'\u2591',
                                      U'\u2588', U'\u2801', U'\U0001FB00', U'\U0001CD45'};

// Mosaic characters come from the cell font, the rest (shades too) from the text font, the
// space from both.
TEST(PageFonts, SplitsTheCharactersBetweenTheTwoFonts) {
    const fonts::PageFonts fonts = fonts::PageFontsFor(DejaVu(), 0, kShown);
    EXPECT_EQ(fonts.textOutcome, fonts::TextFontOutcome::Embedded);
    EXPECT_EQ(test::MappedByWoff2(fonts.text), (std::set<char32_t>{U' ', U'A', U'z', U'\u2591'}));
    EXPECT_EQ(test::MappedByWoff2(fonts.cells),
              (std::set<char32_t>{U' ', U'\u2588', U'\u2801', U'\U0001FB00', U'\U0001CD45'}));
}

TEST(PageFonts, LeavesOutATextFontItsLicenceKeepsOff) {
    struct Case {
        std::uint16_t fsType;
        fonts::TextFontOutcome outcome;
    };
    const Case cases[] = {
        {0x0002, fonts::TextFontOutcome::LicenceForbids},
        {0x0100, fonts::TextFontOutcome::LicenceForbids},
        {0x0004, fonts::TextFontOutcome::Embedded},
    };
    // Subset once, so the cases differ in nothing but the fsType written into the same bytes.
    const std::vector<std::uint8_t> font = fonts::SubsetFont(DejaVu(), 0, kShown);
    for (const Case& c : cases) {
        const fonts::PageFonts fonts =
            fonts::PageFontsFor(test::WithFsType(font, c.fsType), 0, kShown);
        EXPECT_EQ(fonts.textOutcome, c.outcome) << c.fsType;
        // A refused text font leaves empty bytes and raises nothing.
        EXPECT_EQ(fonts.text.empty(), c.outcome != fonts::TextFontOutcome::Embedded);
        EXPECT_EQ(test::MappedByWoff2(fonts.cells).size(), 5u);  // the cell font is ours to embed
    }
}

TEST(PageFonts, RefusesATextFontThatIsNoFont) {
    const std::vector<std::uint8_t> garbage(1000, 0x42);
    EXPECT_THROW(fonts::PageFontsFor(garbage, 0, kShown), Error);
}

}  // namespace
}  // namespace tessaro
