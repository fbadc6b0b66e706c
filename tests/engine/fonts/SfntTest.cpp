#include <gtest/gtest.h>

#include "engine/fonts/Sfnt.h"

namespace tessaro {
namespace {

std::uint32_t WholeFileSum(const std::vector<std::uint8_t>& file) {
    std::uint32_t sum = 0;
    for (std::size_t at = 0; at + 4 <= file.size(); at += 4) sum += fonts::Get32(file, at);
    return sum;
}

// Tables come back sorted by tag, each with its checksum (the last word padded with zeros),
// and the whole file sums to the magic number that head's checkSumAdjustment makes it.
TEST(Sfnt, WritesTablesWithTheirChecksums) {
    std::vector<std::uint8_t> head(54, 0);
    head[8] = 0xEE;  // a stale checkSumAdjustment, replaced
    head[20] = 0x07;
    std::vector<fonts::OwnedTable> tables = {
        {"zzzz", {1, 2, 3, 4, 5}},
        {"head", head},
        {"abcd", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    const std::vector<std::uint8_t> file = fonts::WriteSfnt(0x00010000, tables);
    ASSERT_EQ(file.size() % 4, 0u);
    EXPECT_EQ(WholeFileSum(file), 0xB1B0AFBAu);

    const fonts::Sfnt read = fonts::ReadSfnt(file);
    EXPECT_EQ(read.version, 0x00010000u);
    ASSERT_EQ(read.tables.size(), 3u);
    EXPECT_EQ(read.tables[0].tag, "abcd");
    EXPECT_EQ(read.tables[1].tag, "head");
    EXPECT_EQ(read.tables[2].tag, "zzzz");
    EXPECT_EQ(read.Table("zzzz").size(), 5u);
    const std::uint32_t expected[] = {0xFFFFFFFEu, 0x07000000u, 0x06020304u};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(fonts::Get32(file, 12 + 16 * i + 4), expected[i]) << read.tables[i].tag;
    // searchRange, entrySelector and rangeShift for three tables.
    EXPECT_EQ(fonts::Get16(file, 6), 32);
    EXPECT_EQ(fonts::Get16(file, 8), 1);
    EXPECT_EQ(fonts::Get16(file, 10), 16);
}

}  // namespace
}  // namespace tessaro
