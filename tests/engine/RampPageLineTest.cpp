/*
 * Renders small pictures to a whole HTML ramp page and checks single lines of it, so the run
 * encoding is tested through the document writer itself. A table of one-row pictures pins the
 * exact text for tagged and bare modes, and further tests cover row selection and escaping. The
 * last test goes the other way: it parses a tagged line back into runs and walks them against the
 * source pixels.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Documents.h"

namespace tessaro {
namespace {

using test::DistinctRamp;
using test::GreyForSlot;
using test::RowOf;

constexpr Pixel kRed = MakePixel(255, 0, 0);
constexpr Pixel kGreen = MakePixel(0, 255, 0);
// One step of blue away from kRed, yet still drawn as 'x', so only the colour can split a run
// between the two.
constexpr Pixel kRedPlusOneBlue = MakePixel(255, 0, 1);

// Black is slot 63, white slot 0, pure red and green slot 32.
const GlyphRamp kRamp = DistinctRamp({{0, ' '}, {32, 'x'}, {63, '#'}});

// The line of the ramp's page that pixel row y of picture gives, found after the page's five
// opening lines.
std::string PageLine(const Raster& picture, int y, const GlyphRamp& ramp, DocumentMode mode) {
    // The whole page is built for each call, and y must be a row of the picture, since the search
    // relies on finding every line break it skips.
    const std::string page = HtmlDocumentBytes(picture, ramp, mode);
    std::size_t at = 0;
    // Each pass lands just behind a line break: row 0 starts after the fifth, row 2 after the
    // seventh.
    for (int skip = 0; skip < 5 + y; ++skip) at = page.find("\r\n", at) + 2;
    return page.substr(at, page.find("\r\n", at) - at);
}

constexpr DocumentMode kBare = DocumentMode::Monochrome;
constexpr DocumentMode kLetters = DocumentMode::Letters;
constexpr DocumentMode kTagged = DocumentMode::Characters;

struct RowCase {
    const char* name;
    DocumentMode mode;
    std::vector<Pixel> pixels;
    std::string expected;
};

// Runs are split by colour, not by character: red, green, red all draw 'x' but give three tags,
// while two equal pixels share one.
const RowCase kRows[] = {
    {"one run bare", kBare, {kBlack, kBlack, kBlack}, "###"},
    {"one run tagged", kTagged, {kBlack, kBlack, kBlack}, "<font color=\"#000000\">###</font>"},
    {"width one", kTagged, {kRed}, "<font color=\"#FF0000\">x</font>"},
    {"white run keeps its spaces escaped",
     kTagged,
     {kWhite, kWhite},
     "<font color=\"#FFFFFF\">&nbsp;&nbsp;</font>"},
    {"same character, different colours, separate tags",
     kTagged,
     {kRed, kGreen, kRed},
     "<font color=\"#FF0000\">x</font><font color=\"#00FF00\">x</font>"
     "<font color=\"#FF0000\">x</font>"},
    {"one channel apart is a new run",
     kLetters,
     {kRed, kRedPlusOneBlue, kRedPlusOneBlue},
     "<font color=\"#FF0000\">x</font><font color=\"#FF0001\">xx</font>"},
    {"bare mode writes one cell per pixel and no tag",
     kBare,
     {kRed, kGreen, kWhite, kWhite, kBlack},
     "xx&nbsp;&nbsp;#"},
    {"mixed runs",
     kTagged,
     {kBlack, kBlack, kWhite, kRed, kRed, kRed},
     "<font color=\"#000000\">##</font><font color=\"#FFFFFF\">&nbsp;</font>"
     "<font color=\"#FF0000\">xxx</font>"},
    {"characters mode is tagged", kTagged, {kBlack}, "<font color=\"#000000\">#</font>"},
    {"no columns gives an empty text", kTagged, {}, ""},
};

class RowTable : public testing::TestWithParam<RowCase> {};

TEST_P(RowTable, EncodesRuns) {
    const RowCase& c = GetParam();
    EXPECT_EQ(PageLine(RowOf(c.pixels), 0, kRamp, c.mode), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, RowTable, testing::ValuesIn(kRows), test::CaseName<RowCase>);

TEST(RampPageLine, EncodesTheRequestedRowOnly) {
    Raster picture(2, 3);
    // The only pixel set is the left one of the middle row; the untouched ones come out as spaces,
    // so a wrong row or column shows at once.
    picture.Set(0, 1, kBlack);
    EXPECT_EQ(PageLine(picture, 0, kRamp, kBare), "&nbsp;&nbsp;");
    EXPECT_EQ(PageLine(picture, 1, kRamp, kBare), "#&nbsp;");
    EXPECT_EQ(PageLine(picture, 2, kRamp, kBare), "&nbsp;&nbsp;");
}

TEST(RampPageLine, EveryRampCharacterIsEscapedWhereNeeded) {
    const GlyphRamp ramp =
        DistinctRamp({{5, ' '}, {10, '"'}, {15, '&'}, {20, '\''}, {25, '<'}, {30, '>'}, {35, ';'}});
    // One grey per special slot, in ramp order. The semicolon comes last because it also ends
    // every entity and must itself stay as it is.
    std::vector<Pixel> pixels;
    for (int slot : {5, 10, 15, 20, 25, 30, 35}) pixels.push_back(GreyForSlot(slot));
    EXPECT_EQ(PageLine(RowOf(pixels), 0, ramp, kBare), "&nbsp;&quot;&amp;&apos;&lt;&gt;;");
}

// Reads a tagged line back into (colour text, cell texts) runs.
std::vector<std::pair<std::string, std::string>> ParseTagged(const std::string& line) {
    std::vector<std::pair<std::string, std::string>> runs;
    std::size_t at = 0;
    const std::string open = "<font color=\"#";
    while (at < line.size()) {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
        // function returns its runs.
        EXPECT_EQ(line.compare(at, open.size(), open), 0) << "at " << at;
        at += open.size();
        std::string colour = line.substr(at, 6);
        at += 6;
        EXPECT_EQ(line.compare(at, 2, "\">"), 0);
        at += 2;
        const std::size_t end = line.find("</font>", at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "unclosed tag";
            break;
        }
        runs.emplace_back(colour, line.substr(at, end - at));
        // Seven is the length of the closing tag, so the next run must open right there, with
        // nothing between.
        at = end + 7;
    }
    return runs;
}

// A noisy row from a small palette: the tagged text must cover every pixel exactly once, each run
// maximal, each cell the ramp character of its pixel.
TEST(RampPageLine, TaggedRunsCoverEveryPixelOnceAndAreMaximal) {
    const GlyphRamp ramp = DistinctRamp();
    const std::vector<Pixel> palette = {kBlack, kWhite, kRed, kGreen, MakePixel(10, 200, 90)};
    // A fixed seed gives the same row on every run. With five colours, neighbours often match, so
    // longer runs occur as well as single cells.
    std::mt19937 random(7);
    std::vector<Pixel> pixels(500);
    for (Pixel& p : pixels) p = palette[random() % palette.size()];
    const std::string line = PageLine(RowOf(pixels), 0, ramp, kTagged);

    // The next pixel not yet covered; it moves on by one per cell across all runs.
    std::size_t x = 0;
    for (const auto& [colour, cells] : ParseTagged(line)) {
        ASSERT_LT(x, pixels.size());
        const std::size_t start = x;
        std::string expectedColour;
        AppendColourText(expectedColour, pixels[start]);
        EXPECT_EQ(colour, expectedColour) << "run at " << start;
        const char c = ramp[static_cast<std::size_t>(LightnessSlot(pixels[start]))];
        ASSERT_FALSE(cells.empty());
        // Cells are compared byte by byte, so the palette's ramp characters must be ones the page
        // writes unescaped.
        for (char cell : cells) {
            ASSERT_LT(x, pixels.size());
            EXPECT_EQ(cell, c);
            EXPECT_EQ(pixels[x], pixels[start]) << "run at " << start << " mixes colours";
            ++x;
        }
        // x now stands just past the run, so its pixel must differ from the run's last one unless
        // the row has ended.
        EXPECT_TRUE(x == pixels.size() || pixels[x] != pixels[x - 1])
            << "run at " << start << " is not maximal";
    }
    // Catches pixels missing from the end of the line, which the loop over runs would never reach.
    EXPECT_EQ(x, pixels.size());
}

}  // namespace
}  // namespace tessaro
