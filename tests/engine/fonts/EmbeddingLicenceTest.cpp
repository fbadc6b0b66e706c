#include <gtest/gtest.h>

#include "engine/fonts/EmbeddingLicence.h"

namespace tessaro {
namespace {

TEST(EmbeddingLicence, FollowsTheLeastRestrictiveBit) {
    struct Case {
        std::uint16_t fsType;
        bool mayEmbed;
    };
    const Case cases[] = {
        {0x0000, true},                    // installable
        {0x0002, false},                   // restricted
        {0x0004, true},                    // preview and print
        {0x0008, true},                    // editable
        {0x000C, true},  {0x0006, true},   // restricted, but preview and print allowed
        {0x000A, true},                    // restricted, but editable
        {0x0100, false},                   // no subsetting
        {0x0108, false}, {0x0200, false},  // bitmaps only
        {0x0204, false}, {0x0001, true},   // reserved bits say nothing
        {0x0010, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fonts::MayEmbedSubset(c.fsType), c.mayEmbed) << std::hex << c.fsType;
}

}  // namespace
}  // namespace tessaro
