/*
 * Pins down the raster's contract: sizes, pixel byte order, refusal of impossible sizes and the
 * alignment of large buffers. The tests build their own rasters and share no state. Several plant
 * a black pixel first, because white is what a fresh surface holds and would prove nothing about
 * whether contents were kept or cleared.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "base/Error.h"
#include "base/Format.h"
#include "base/LargeBlocks.h"
#include "engine/Raster.h"

namespace tessaro {
namespace {

TEST(Raster, NewlySizedIsWhiteAndKeepsSizes) {
    Raster r(3, 2);
    EXPECT_EQ(r.Width(), 3);
    EXPECT_EQ(r.Height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(r.At(x, y), kWhite);
    r.Set(1, 1, kBlack);
    r.SetHeight(4);
    EXPECT_EQ(r.At(1, 1), kWhite) << "resizing must whiten the surface again";
}

TEST(Raster, PixelLayoutIsBgrWithRedLow) {
    EXPECT_EQ(MakePixel(0xFF, 0x80, 0x00), 0x000080FFu);
    EXPECT_EQ(RedOf(0x00123456u), 0x56);
    EXPECT_EQ(GreenOf(0x00123456u), 0x34);
    EXPECT_EQ(BlueOf(0x00123456u), 0x12);
}

TEST(Raster, ImpossibleSizesRaiseResourceErrorAndKeepContents) {
    Raster r(2, 2);
    r.Set(0, 0, kBlack);
    // Two negative sides and a product of 2^40 pixels. One raster goes through the three failures,
    // so the checks after the loop cover them together.
    for (auto [w, h] : {std::pair{-1, 5}, {5, -1}, {1 << 20, 1 << 20}}) {
        try {
            r.Resize(w, h);
            FAIL() << w << "x" << h;
        } catch (const ResourceError& e) {
            EXPECT_STREQ(e.what(), "Systemressourcen erschöpft");
        }
    }
    EXPECT_EQ(r.Width(), 2);
    EXPECT_EQ(r.At(0, 0), kBlack);
}

TEST(Raster, ZeroSizesAreAllowed) {
    Raster r(80, 0);
    EXPECT_EQ(r.Width(), 80);
    EXPECT_EQ(r.Height(), 0);
    EXPECT_TRUE(r.Empty());
}

// The raster's allocator hides base's from the engine's users but must keep what it gives: from
// 512 KiB on, blocks mapped in huge pages, so a fresh raster costs one page fault per 2 MiB.
TEST(Raster, LargeRastersAndTheirCopiesLiveInHugePageBlocks) {
    if (!kMapLargeBlocks) GTEST_SKIP() << "a sanitizer build takes every block from the heap";
    // At four bytes a pixel, 512 x 256 is exactly 512 KiB, the smallest size that must be mapped;
    // 1000 x 1000 is 4,000,000 bytes, not a whole number of 2 MiB pages.
    for (auto [w, h] : {std::pair{512, 256}, {1000, 1000}}) {
        Raster r(w, h);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(r.Row(0)) % kHugePage, 0u) << w << "x" << h;
        r.Set(w - 1, h - 1, kBlack);
        const Raster copy = r;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(copy.Row(0)) % kHugePage, 0u) << w << "x" << h;
        EXPECT_EQ(copy, r);
        EXPECT_EQ(copy.At(w - 1, h - 1), kBlack);
    }
}

}  // namespace
}  // namespace tessaro
