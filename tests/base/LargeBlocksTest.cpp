// Large blocks come whole, zeroed and aligned to a huge page; small ones from the heap; a vector
// of either keeps its values through growth and copies.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "base/LargeBlocks.h"

namespace tessaro {
namespace {

TEST(LargeBlocks, MappedBlocksAreAlignedZeroedAndWritable) {
    for (const std::size_t bytes :
         {kLargeBlockBytes, kHugePage, kHugePage + 1, 3 * kHugePage - 7}) {
        auto* block = static_cast<std::uint8_t*>(MapLargeBlock(bytes));
        ASSERT_NE(block, nullptr) << bytes;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kHugePage, 0u);
        EXPECT_EQ(block[0], 0);
        EXPECT_EQ(block[bytes - 1], 0);
        block[0] = 1;
        block[bytes - 1] = 2;
        UnmapLargeBlock(block, bytes);
    }
    EXPECT_EQ(MapLargeBlock(static_cast<std::size_t>(-1) - 100), nullptr);
}

TEST(LargeBlocks, VectorsOnEitherSideOfTheThresholdKeepTheirValues) {
    using Words = std::vector<std::uint32_t, LargeBlockAllocator<std::uint32_t>>;
    const std::size_t threshold = kLargeBlockBytes / sizeof(std::uint32_t);
    for (const std::size_t n : {std::size_t{1}, threshold - 1, threshold, 3 * threshold + 5}) {
        Words words(n);
        std::iota(words.begin(), words.end(), 7u);
        words.push_back(1);  // growth moves the values into a block of the next size
        const Words copy = words;
        EXPECT_EQ(copy.size(), n + 1);
        EXPECT_EQ(copy[n - 1], 7u + n - 1);
        EXPECT_EQ(copy.back(), 1u);
    }
    EXPECT_THROW(LargeBlockAllocator<std::uint64_t>().allocate(static_cast<std::size_t>(-1) / 4),
                 std::bad_alloc);
}

}  // namespace
}  // namespace tessaro
