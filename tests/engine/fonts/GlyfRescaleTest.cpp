#include <gtest/gtest.h>

#include <cmath>

#include "FontFaces.h"
#include "base/Error.h"
#include "engine/fonts/CellFont.h"
#include "engine/fonts/FontSubset.h"
#include "engine/fonts/GlyfRescale.h"
#include "engine/fonts/Sfnt.h"
#include "support/Files.h"

namespace tessaro {
namespace {

constexpr const char* kDejaVuMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr int kDejaVuAdvance = 1233;

std::vector<std::uint8_t> DejaVuSubset(const std::vector<char32_t>& codes) {
    const std::string bytes = test::ReadFile(kDejaVuMono);
    return fonts::SubsetFont({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, 0,
                             codes);
}

// Printable ASCII and two composites (é, Å): what a page's text font holds.
std::vector<char32_t> PageText() {
    std::vector<char32_t> codes;
    for (char32_t c = U' '; c <= U'~'; ++c) codes.push_back(c);
    codes.push_back(U'\u00e9');
    codes.push_back(U'\u00c5');
    return codes;
}

// Every glyph keeps its outline, each point moved to round(point · 1024 / 1233) within one unit
// (composites add a rounding for each level of components, nested ones up to two units), and so
// does its advance: the cell's becomes half an em exactly.
void ExpectScaledOutlines(const std::vector<std::uint8_t>& original) {
    const std::vector<std::uint8_t> rescaled = fonts::RescaleToCellGrid(original);
    test::MemoryFace before(original);
    test::MemoryFace after(rescaled);
    ASSERT_TRUE(before && after);
    EXPECT_EQ(test::MappedCodes(after.face.get()), test::MappedCodes(before.face.get()));
    ASSERT_EQ(after.face->num_glyphs, before.face->num_glyphs);
    // loca's long offsets rise and end at glyf's end (FreeType forgives a loca that does not).
    const fonts::Sfnt written = fonts::ReadSfnt(rescaled);
    const std::span<const std::uint8_t> loca = written.Table("loca");
    ASSERT_EQ(loca.size(), 4 * (static_cast<std::size_t>(before.face->num_glyphs) + 1));
    for (std::size_t at = 4; at < loca.size(); at += 4)
        ASSERT_LE(fonts::Get32(loca, at - 4), fonts::Get32(loca, at)) << at / 4;
    EXPECT_EQ(fonts::Get32(loca, loca.size() - 4), written.Table("glyf").size());
    const double factor = static_cast<double>(fonts::kCellFontAdvance) / kDejaVuAdvance;
    auto scaled = [factor](FT_Pos v) { return std::lround(static_cast<double>(v) * factor); };
    for (FT_UInt index = 0; index < static_cast<FT_UInt>(before.face->num_glyphs); ++index) {
        ASSERT_EQ(FT_Load_Glyph(before.face.get(), index, FT_LOAD_NO_SCALE), 0);
        ASSERT_EQ(FT_Load_Glyph(after.face.get(), index, FT_LOAD_NO_SCALE), 0) << index;
        const FT_Outline& was = before.face->glyph->outline;
        const FT_Outline& is = after.face->glyph->outline;
        EXPECT_EQ(after.face->glyph->advance.x, scaled(before.face->glyph->advance.x)) << index;
        ASSERT_EQ(is.n_points, was.n_points) << index;
        ASSERT_EQ(is.n_contours, was.n_contours);
        int off = 0;
        for (int k = 0; k < is.n_contours; ++k) off += is.contours[k] != was.contours[k];
        for (int k = 0; k < is.n_points; ++k) {
            off += (is.tags[k] & 1) != (was.tags[k] & 1);
            off += std::abs(is.points[k].x - scaled(was.points[k].x)) > 2;
            off += std::abs(is.points[k].y - scaled(was.points[k].y)) > 2;
        }
        EXPECT_EQ(off, 0) << "glyph " << index;
    }
}

TEST(GlyfRescale, ScalesEveryOutlineOntoTheCellGrid) {
    ExpectScaledOutlines(DejaVuSubset(PageText()));
}

// The whole font: glyf beyond 64 KiB (loca's long offsets), combining marks of no advance.
TEST(GlyfRescale, ScalesAWholeFont) {
    const std::string bytes = test::ReadFile(kDejaVuMono);
    ExpectScaledOutlines({bytes.begin(), bytes.end()});
}

// At 16 px a cell is 8 x 16 px with the baseline 12 px down, like the cell font's, and a run of
// glyphs ends on a whole pixel.
TEST(GlyfRescale, TakesTheCellFontsLineMetrics) {
    const std::vector<std::uint8_t> rescaled = fonts::RescaleToCellGrid(DejaVuSubset(PageText()));
    test::MemoryFace font(rescaled);
    ASSERT_TRUE(font);
    const FT_Face face = font.face.get();
    EXPECT_EQ(face->units_per_EM, fonts::kCellFontUnitsPerEm);
    EXPECT_EQ(face->ascender, fonts::kCellFontAscent);
    EXPECT_EQ(face->descender, -fonts::kCellFontDescent);
    EXPECT_EQ(face->height, fonts::kCellFontAscent + fonts::kCellFontDescent);
    EXPECT_EQ(face->max_advance_width, fonts::kCellFontAdvance);
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 16), 0);
    ASSERT_EQ(FT_Load_Char(face, U'M', FT_LOAD_NO_HINTING), 0);
    EXPECT_EQ(face->glyph->linearHoriAdvance, 8 << 16);
    // The glyph keeps its place on the baseline: 'M' stands on it and 'g' reaches below.
    const test::CellPixels m = test::DrawInCell(face, U'M', 16);
    const test::CellPixels g = test::DrawInCell(face, U'g', 16);
    EXPECT_FALSE(m.inkOutside || g.inkOutside);
    int mBelow = 0;
    int gBelow = 0;
    for (int y = 12; y < 16; ++y)
        for (int x = 0; x < 8; ++x) {
            mBelow += m.At(x, y);
            gBelow += g.At(x, y);
        }
    EXPECT_EQ(mBelow, 0);
    EXPECT_GT(gBelow, 255);
}

TEST(GlyfRescale, RefusesFontsItCannotRescale) {
    const std::vector<std::uint8_t> good = DejaVuSubset({U'A'});
    const fonts::Sfnt font = fonts::ReadSfnt(good);
    // The same font without one of its tables, or with one cut short.
    auto without = [&](std::string_view dropped, std::size_t keep) {
        std::vector<fonts::OwnedTable> tables;
        for (const fonts::SfntTable& t : font.tables) {
            if (t.tag == dropped && keep == 0) continue;
            const auto data =
                t.tag == dropped ? t.data.first(std::min(keep, t.data.size())) : t.data;
            tables.push_back({std::string(t.tag), {data.begin(), data.end()}});
        }
        return fonts::WriteSfnt(font.version, std::move(tables));
    };
    const std::vector<std::uint8_t> cases[] = {
        without("glyf", 0),                       // CFF outlines or none: size-adjust's case
        without("hhea", 0),  without("loca", 4),  // fewer offsets than glyphs
        without("glyf", 20),                      // a glyph cut short
        without("hmtx", 2),  {good.begin(), good.begin() + 30},
    };
    for (const std::vector<std::uint8_t>& bytes : cases) {
        try {
            fonts::RescaleToCellGrid(bytes);
            ADD_FAILURE() << bytes.size() << " bytes";
        } catch (const Error& e) {
            EXPECT_EQ(e.Reason(), ErrorReason::FontUnusable);
        }
    }
}

}  // namespace
}  // namespace tessaro
