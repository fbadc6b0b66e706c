/*
 * Checks two in-memory forms of a document against the page written as HTML. ShowDocumentBody
 * gives lines of plain text with colour runs, and HtmlDocumentBytes gives the page as one string.
 * Small samples are compared with fixed results; seeded random pictures are then sent down both
 * paths and compared in all three modes. The palette and the escaping ramp belong together:
 * changing the slots of one without the other would leave entities untested.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "DocumentBody.h"
#include "EngineTestSupport.h"
#include "HtmlDocumentSamples.h"
#include "engine/Documents.h"

namespace tessaro {
namespace {

using namespace test;

constexpr DocumentMode kModes[] = {DocumentMode::Monochrome, DocumentMode::Letters,
                                   DocumentMode::Characters};

// A Pixel keeps red in its lowest byte while the page writes red first, so the order is turned
// round: 0x00123456 becomes 0x563412.
std::uint32_t Rgb(Pixel p) {
    return static_cast<std::uint32_t>(RedOf(p)) << 16 |
           static_cast<std::uint32_t>(GreenOf(p)) << 8 | BlueOf(p);
}

// Runs of random length in a few colours that fall into the slots of the escaped characters, so
// every entity and every run boundary appears many times.
Raster RunsPicture(int width, int height, std::uint32_t variant) {
    // Red and blue both fall into slot 32, so a run can end between two equal characters, where
    // only the colour tells them apart.
    const Pixel palette[] = {
        kWhite,          kBlack,          MakePixel(255, 0, 0), MakePixel(0, 0, 255),
        GreyForSlot(12), GreyForSlot(35), GreyForSlot(50)};
    // The generator's sequence is fixed by the standard for a given seed, and the remainders avoid
    // library-dependent distributions, so a variant gives the same picture everywhere.
    std::mt19937 random(variant);
    Raster picture(width, height);
    Pixel colour = kWhite;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // About one pixel in four draws again, and may draw the same colour. The colour also
            // carries over into the next row, where a run must nevertheless start afresh.
            if (random() % 4 == 0) colour = palette[random() % std::size(palette)];
            picture.Set(x, y, colour);
        }
    }
    return picture;
}

// Every character the page writes as an entity sits in a slot the picture above uses.
GlyphRamp EscapingRamp() {
    return DistinctRamp({{0, ' '}, {63, '"'}, {32, '&'}, {12, '\''}, {35, '<'}, {50, '>'}});
}

TEST(ShowDocumentBody, SampleShowsTheRampCharactersAndTheTagRuns) {
    const std::vector<ShownLine> lines =
        ShowDocumentBody(SamplePicture(), SampleRamp(), DocumentMode::Characters);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "~##");
    // A run is start, length and colour: {1, 2, kBlack} covers columns 1 and 2.
    EXPECT_EQ(lines[0].runs, (std::vector<ShownRun>{{0, 1, kWhite}, {1, 2, kBlack}}));
    // Slots 35 and 32 both show '<' in this ramp, so the text repeats while the runs stay
    // separate. The character appears as itself, not as an entity.
    EXPECT_EQ(lines[1].text, "<<.");
    EXPECT_EQ(lines[1].runs, (std::vector<ShownRun>{{0, 1, MakePixel(116, 116, 116)},
                                                    {1, 1, MakePixel(255, 0, 0)},
                                                    {2, 1, MakePixel(208, 208, 208)}}));
}

TEST(ShowDocumentBody, MonochromeIsOneBlackRunPerLine) {
    const std::vector<ShownLine> lines =
        ShowDocumentBody(SamplePicture(), SampleRamp(), DocumentMode::Monochrome);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].text, "<<.");
    for (const ShownLine& line : lines) {
        EXPECT_EQ(line.runs, (std::vector<ShownRun>{{0, 3, kBlack}}));
    }
}

// A raster of width 0 still has its rows, so three empty lines come back; a default raster has no
// rows and gives no lines.
TEST(ShowDocumentBody, RowsWithoutColumnsAreEmptyLines) {
    for (DocumentMode mode : kModes) {
        const std::vector<ShownLine> lines = ShowDocumentBody(Raster(0, 3), SampleRamp(), mode);
        ASSERT_EQ(lines.size(), 3u);
        for (const ShownLine& line : lines) {
            EXPECT_TRUE(line.text.empty());
            EXPECT_TRUE(line.runs.empty());
        }
    }
    EXPECT_TRUE(ShowDocumentBody(Raster(), SampleRamp(), DocumentMode::Characters).empty());
}

// The shown form, read independently from the written page, in every mode: same characters,
// same runs, same colours.
TEST(ShowDocumentBody, AgreesWithTheWrittenPage) {
    for (std::uint32_t variant : {1u, 2u, 3u}) {
        const Raster picture = RunsPicture(37, 11, variant);
        for (DocumentMode mode : kModes) {
            SCOPED_TRACE(static_cast<int>(mode));
            // Only the Letters ramp is built here, and letters need no font, so an empty set of
            // glyphs is enough.
            FakeGlyphs unused({}, {});
            const GlyphRamp ramp = mode == DocumentMode::Letters
                                       ? BuildGlyphRamp(mode, unused, variant)
                                       : EscapingRamp();
            const std::vector<std::string> rows = BodyRows(WrittenDocument(picture, ramp, mode));
            const std::vector<ShownLine> shown = ShowDocumentBody(picture, ramp, mode);
            // Must stop the test on a mismatch, because the loop below indexes both lists with the
            // same y.
            ASSERT_EQ(rows.size(), shown.size());
            for (std::size_t y = 0; y < rows.size(); ++y) {
                const std::optional<BodyLine> page = ReadBodyRow(rows[y]);
                ASSERT_TRUE(page) << rows[y];
                EXPECT_EQ(shown[y].text, page->text);
                std::vector<BodyRun> runs;
                for (const ShownRun& run : shown[y].runs) {
                    runs.push_back(
                        {run.start, run.length,
                         IsColoured(mode) ? std::optional(Rgb(run.colour)) : std::nullopt});
                }
                EXPECT_EQ(runs, page->runs) << "row " << y;
            }
        }
    }
}

TEST(HtmlDocumentBytes, SameBytesAsTheWrittenDocument) {
    // The large one passes the writer's buffer several times over.
    const Raster pictures[] = {SamplePicture(), Raster(0, 2), RunsPicture(1000, 400, 7)};
    for (const Raster& picture : pictures) {
        for (DocumentMode mode : kModes) {
            const std::string bytes = HtmlDocumentBytes(picture, EscapingRamp(), mode);
            EXPECT_EQ(bytes, WrittenDocument(picture, EscapingRamp(), mode));
        }
    }
    // The loop only shows that the two outputs agree; this fixed text would also catch an error
    // common to both.
    EXPECT_EQ(HtmlDocumentBytes(SamplePicture(), SampleRamp(), DocumentMode::Characters),
              kSampleTagged);
}

}  // namespace
}  // namespace tessaro
