// A picture beyond the size cap is refused before any of it is allocated: the cells of a line can
// ask for any number of pixels, and a band of pixel rows or libpng's row buffers for such a line
// would be allocated long before the first row were written.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "base/Error.h"
#include "engine/Documents.h"
#include "engine/PictureSize.h"

namespace {

// While armed, every operator new of this program is counted, and the largest one kept.
std::atomic<bool> gArmed{false};
std::atomic<std::size_t> gLargest{0};
std::atomic<std::size_t> gTotal{0};

void* Counted(std::size_t size) {
    if (gArmed.load(std::memory_order_relaxed)) {
        gTotal += size;
        std::size_t largest = gLargest.load();
        while (size > largest && !gLargest.compare_exchange_weak(largest, size)) {
        }
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    return Counted(size);
}
void* operator new[](std::size_t size) {
    return Counted(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace tessaro {
namespace {

// Cells made as they are asked for, as the ramp's lines are: the picture itself holds nothing.
class MadeLines final : public CellLines {
  public:
    MadeLines(int columns, int lines) : columns_(columns), lines_(lines) {}
    int Columns() const override { return columns_; }
    int Lines() const override { return lines_; }
    const Cell* LineCells(int, Cell* scratch) const override {
        for (int x = 0; x < columns_; ++x) scratch[x] = {U'\u2588', kBlack, kWhite, true, true};
        return scratch;
    }

  private:
    int columns_;
    int lines_;
};

struct Allocations {
    std::size_t largest = 0;
    std::size_t total = 0;
};

template <typename Work>
Allocations Counting(Work&& work) {
    gLargest = 0;
    gTotal = 0;
    gArmed = true;
    try {
        work();
    } catch (...) {
        gArmed = false;
        throw;
    }
    gArmed = false;
    return {gLargest.load(), gTotal.load()};
}

struct RefusalCase {
    const char* name;
    int columns;
    int lines;
    ExportCell cell;
};

class TooLarge : public testing::TestWithParam<RefusalCase> {};

// Refused with the picture cap's reason, having written nothing and allocated no more than the
// error's own text: a line of these cells alone would be megabytes.
TEST_P(TooLarge, IsRefusedBeforeAnythingIsAllocated) {
    const RefusalCase c = GetParam();
    const MadeLines lines(c.columns, c.lines);
    PicturePage page;
    page.cell = c.cell;
    for (const bool png : {true, false}) {
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        ErrorReason reason = ErrorReason::Unspecified;
        const Allocations counted = Counting([&] {
            try {
                if (png) {
                    WritePng(out, lines, page);
                } else {
                    WriteSvg(out, lines, page);
                }
            } catch (const Error& e) {
                reason = e.Reason();
            }
        });
        EXPECT_EQ(reason, ErrorReason::PictureTooLarge) << (png ? "png" : "svg");
        EXPECT_LT(counted.total, 1024u) << (png ? "png" : "svg");
        EXPECT_EQ(std::ftell(out), 0L);
        std::fclose(out);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, TooLarge,
    testing::Values(
        // 800,000 × 16,000 pixels.
        RefusalCase{"hundred_thousand_columns", 100000, 1000, {8, 16}},
        // One pixel over the cap: 2^14 × 2^14 pixels and one more line of one pixel.
        RefusalCase{"one_line_over", 16384, 16385, {1, 1}},
        // Each side alone: no lines at all, yet 2^29 pixels across, which no PNG header holds.
        RefusalCase{"no_lines_too_wide", 1 << 23, 0, {64, 1}}),
    [](const testing::TestParamInfo<RefusalCase>& param) { return std::string(param.param.name); });

// The counter itself, and the other side of the refusal: a picture within the cap is written a
// line of cells at a time, the largest allocation one line's band of pixels, never the picture.
// At 1.2 million pixels across it is wider than libpng allows by default.
TEST(TooLarge, APictureWithinTheCapIsWrittenALineAtATime) {
    const MadeLines lines(150000, 4);
    PicturePage page;
    page.cell = {8, 1};
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    const Allocations counted = Counting([&] { WritePng(out, lines, page); });
    const std::size_t band = std::size_t{3} * 150000 * 8;
    EXPECT_GE(counted.largest, band);
    EXPECT_LT(counted.largest, 2 * band);
    // The header's width, big-endian after the signature and IHDR's length and type.
    unsigned char header[24] = {};
    std::rewind(out);
    ASSERT_EQ(std::fread(header, 1, sizeof header, out), sizeof header);
    EXPECT_EQ(header[16] << 24 | header[17] << 16 | header[18] << 8 | header[19], 1200000);
    std::fclose(out);
}

}  // namespace
}  // namespace tessaro
