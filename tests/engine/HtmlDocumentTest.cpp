/*
 * Checks, byte for byte where it can, the HTML page written for a picture through a ramp: one line
 * per picture row between a fixed prologue and epilogue, with or without colour tags. Most tests
 * write to a temporary stream and read it back; the last writes to a device that is always full.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "HtmlDocumentSamples.h"
#include "base/Error.h"
#include "base/Format.h"
#include "engine/Documents.h"

namespace tessaro {
namespace {

using namespace test;

TEST(WriteHtmlDocument, ExactBytesInBothKindsOfMode) {
    EXPECT_EQ(WrittenDocument(SamplePicture(), SampleRamp(), DocumentMode::Monochrome),
              kSampleBare);
    // Neighbours of one colour share a tag, as the two black cells do. Grey 116 and red both give
    // '<' but differ in colour, so each gets its own.
    EXPECT_EQ(WrittenDocument(SamplePicture(), SampleRamp(), DocumentMode::Characters),
              kSampleTagged);
}

TEST(WriteHtmlDocument, NoRowsGivesTheNineFixedLines) {
    // Five prologue lines and four epilogue lines remain; a width of 80 without rows adds nothing.
    for (const Raster& picture : {Raster(0, 0), Raster(80, 0)}) {
        EXPECT_EQ(WrittenDocument(picture, SampleRamp(), DocumentMode::Characters),
                  kPrologue + kEpilogue);
    }
}

TEST(WriteHtmlDocument, RowsWithoutColumnsGiveEmptyLines) {
    EXPECT_EQ(WrittenDocument(Raster(0, 2), SampleRamp(), DocumentMode::Characters),
              Document({"", ""}));
}

// A noisy picture large enough to pass the writer's buffer several times over: every byte is
// printable ASCII or part of a CR LF, and there is one line per row plus nine.
TEST(WriteHtmlDocument, LargeDocumentIsPrintableAsciiWithCrLfLines) {
    Raster picture(700, 120);
    std::uint32_t state = 1;
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            // Unsigned arithmetic wraps, so the same noise comes on every run. Neighbours rarely
            // share a colour, so nearly every pixel costs a tag pair of 29 characters, about 2.5
            // million bytes in all.
            state = state * 1664525u + 1013904223u;
            picture.Set(x, y, (state >> 8) & 0xFFFFFFu);
        }
    }
    // Includes the characters that HTML treats specially, so escaping is exercised across buffer
    // boundaries too.
    const GlyphRamp ramp =
        test::DistinctRamp({{0, ' '}, {9, '"'}, {20, '&'}, {40, '<'}, {50, '>'}});
    const std::string doc = WrittenDocument(picture, ramp, DocumentMode::Characters);
    ASSERT_GT(doc.size(), 3u * 256 * 1024);
    std::size_t lines = 0;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(doc[i]);
        if (c == '\r') {
            ASSERT_TRUE(i + 1 < doc.size() && doc[i + 1] == '\n') << "bare CR at " << i;
            ++lines;
            // Steps over the LF of the pair; an LF without a CR before it fails the range check
            // below.
            ++i;
            continue;
        }
        ASSERT_TRUE(c >= 32 && c <= 126) << "byte " << int(c) << " at " << i;
    }
    EXPECT_EQ(lines, 9u + 120u);
    EXPECT_EQ(doc.substr(0, kPrologue.size()), kPrologue);
    EXPECT_EQ(doc.substr(doc.size() - kEpilogue.size()), kEpilogue);
}

TEST(WriteHtmlDocument, FullDeviceRaisesIoErrorWithTheSystemsReason) {
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    try {
        // So short a page can sit in the stream's buffer, so the writer must flush and check
        // before it returns. Left to fclose, the error would go unseen.
        WriteRampPage(full, SamplePicture(), SampleRamp(), DocumentMode::Characters);
        ADD_FAILURE() << "no error";
    } catch (const IoError& e) {
        EXPECT_NE(std::string(e.what()).find("No space left on device"), std::string::npos)
            << e.what();
    }
    std::fclose(full);
}

}  // namespace
}  // namespace tessaro
