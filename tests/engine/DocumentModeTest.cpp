#include <gtest/gtest.h>

#include <climits>

#include "engine/DocumentMode.h"
#include "engine/Documents.h"
#include "engine/Ramps.h"

namespace tessaro {
namespace {

// The window's mode choice hands its radio index to the save; an index that is neither 0 nor 1
// (-1 when nothing is chosen) has always meant coloured characters from the measured ramp.
TEST(DocumentModeFromIndex, EveryIndexHasItsMode) {
    const struct {
        int index;
        DocumentMode mode;
    } cases[] = {
        {0, DocumentMode::Monochrome},       {1, DocumentMode::Letters},
        {2, DocumentMode::Characters},       {-1, DocumentMode::Characters},
        {3, DocumentMode::Characters},       {INT_MIN, DocumentMode::Characters},
        {INT_MAX, DocumentMode::Characters},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DocumentModeFromIndex(c.index), c.mode) << "index " << c.index;
    }
}

TEST(DocumentModeFromIndex, OnlyMonochromeIsBare) {
    EXPECT_FALSE(IsColoured(DocumentMode::Monochrome));
    EXPECT_TRUE(IsColoured(DocumentMode::Letters));
    EXPECT_TRUE(IsColoured(DocumentMode::Characters));
}

// The index -1 through the window's overload gives the Characters document: measured ramp,
// tagged runs.
TEST(DocumentModeFromIndex, NoChoiceWritesLikeCharacters) {
    GlyphRamp ramp;
    ramp.bySlot.fill('#');
    Raster picture(2, 1);
    picture.Fill(kBlack);
    const std::string byIndex = HtmlDocumentBytes(picture, ramp, DocumentModeFromIndex(-1));
    EXPECT_EQ(byIndex, HtmlDocumentBytes(picture, ramp, DocumentMode::Characters));
    EXPECT_NE(byIndex.find("\r\n<font color=\"#000000\">##</font>\r\n"), std::string::npos);
}

}  // namespace
}  // namespace tessaro
