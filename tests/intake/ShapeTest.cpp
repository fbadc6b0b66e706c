// The raster's shape: lines from the cell aspect, the width that fits a line limit, and centre
// sampling along rows as well as columns, so that every cell holds one of the picture's pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "base/Error.h"
#include "intake/sampling/SamplingSink.h"
#include "intake/sampling/Scaling.h"

namespace tessaro {
namespace {

TEST(SizeForShape, LinesAndFittedWidths) {
    struct Case {
        int pw, ph;
        RasterShape shape;
        int width, lines;
    };
    const Case cases[] = {
        {200, 100, {80, 1.0, 0}, 80, 40},  // one character per pixel, as always
        {200, 100, {80, 0.5, 0}, 80, 20},  // a terminal's tall cells
        {200, 100, {80, 2.0, 0}, 80, 80},
        {60, 18, {10, 0.5, 0}, 10, 2},      // height 3: 1.5 lines round up
        {100, 10, {10, 0.4, 0}, 10, 1},     // height 1: 0.4 lines still make one
        {300, 1, {80, 0.5, 0}, 80, 1},      // under a row at this width: still one line
        {5000, 3, {1, 1.0, 0}, 1, 1},       // far wider than tall, one column
        {3, 1, {2, 10.0, 0}, 2, 1},         // height 0 times any aspect
        {100, 99, {1, 1.0, 0}, 1, 1},       // just under one row
        {800, 600, {0, 0.5, 0}, 0, 0},      // width 0
        {800, 0, {80, 1.0, 0}, 80, 0},      // a picture of no rows
        {200, 100, {80, 0.5, 23}, 80, 20},  // fits already
        {100, 400, {80, 0.5, 23}, 11, 22},  // tall: the widest width whose lines fit
        {100, 400, {80, 0.5, 22}, 11, 22},
        {1, 1000, {80, 0.5, 10}, 1, 500},  // nothing fits: one column, however tall
    };
    for (const Case& c : cases) {
        const ShapedSize size = SizeForShape(c.pw, c.ph, c.shape);
        EXPECT_EQ(size.width, c.width) << c.pw << "x" << c.ph << " max " << c.shape.maxLines;
        EXPECT_EQ(size.height, c.lines) << c.pw << "x" << c.ph << " aspect " << c.shape.cellAspect;
    }
}

// The fitted width is the largest that fits, for every line limit from 1 to well past the picture.
TEST(SizeForShape, FittedWidthIsTheLargestThatFits) {
    for (int maxLines = 1; maxLines < 90; ++maxLines) {
        const ShapedSize size = SizeForShape(120, 170, {100, 0.5, maxLines});
        const ShapedSize wider = SizeForShape(120, 170, {size.width + 1, 0.5, 0});
        EXPECT_LE(size.height, maxLines);
        if (size.width < 100) {
            EXPECT_GT(wider.height, maxLines) << maxLines;
        }
    }
}

TEST(SizeForShape, LinesNoRasterCanHaveAreRefused) {
    EXPECT_THROW(SizeForShape(1, 2000000000, {1, 10.0, 0}), ResourceError);
}

// A picture whose every pixel names its own column and row, fed to the sink the way a reader does.
Raster Sampled(std::uint32_t pw, std::uint32_t ph, const RasterShape& shape,
               std::vector<std::uint32_t>* wanted = nullptr) {
    SamplingSink sink(shape);
    sink.Begin({pw, ph});
    std::vector<std::uint8_t> row(4 * pw);
    for (std::uint32_t y = 0; y < ph; ++y) {
        if (!sink.WantsRow(y)) continue;
        if (wanted) wanted->push_back(y);
        for (std::uint32_t x = 0; x < pw; ++x) {
            row[4 * x] = static_cast<std::uint8_t>(x);
            row[4 * x + 1] = static_cast<std::uint8_t>(y);
            row[4 * x + 2] = 7;
            row[4 * x + 3] = 255;
        }
        sink.Row(y, row.data());
    }
    return sink.Take();
}

// Destination index d of n reads source index ⌊(d + ½) · source / n⌋, worked out in floating
// point here rather than with the integer steps the sink uses.
std::uint32_t CentreOf(int d, int n, std::uint32_t source) {
    return static_cast<std::uint32_t>(std::floor((d + 0.5) * source / n));
}

TEST(SamplingSinkShape, RowsAreCentreSampledLikeColumns) {
    struct Case {
        std::uint32_t pw, ph;
        RasterShape shape;
    };
    const Case cases[] = {
        {100, 90, {7, 0.5, 0}},                          // shrinking both ways
        {50, 200, {13, 0.37, 0}},  {4, 2, {4, 3.0, 0}},  // each row repeated on three lines
        {9, 250, {30, 0.5, 0}},                          // columns repeated, rows dropped
        {180, 240, {60, 0.5, 25}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> wanted;
        const Raster r = Sampled(c.pw, c.ph, c.shape, &wanted);
        const ShapedSize size =
            SizeForShape(static_cast<int>(c.pw), static_cast<int>(c.ph), c.shape);
        ASSERT_EQ(r.Width(), size.width);
        ASSERT_EQ(r.Height(), size.height);
        std::vector<std::uint32_t> centres;
        for (int dy = 0; dy < r.Height(); ++dy) {
            const std::uint32_t sy = CentreOf(dy, r.Height(), c.ph);
            if (centres.empty() || centres.back() != sy) centres.push_back(sy);
            for (int dx = 0; dx < r.Width(); ++dx) {
                const std::uint32_t sx = CentreOf(dx, r.Width(), c.pw);
                ASSERT_EQ(r.At(dx, dy), MakePixel(static_cast<std::uint8_t>(sx),
                                                  static_cast<std::uint8_t>(sy), 7))
                    << c.pw << "x" << c.ph << " at " << dx << "," << dy;
            }
        }
        EXPECT_EQ(wanted, centres) << "only the centre rows are asked for";
    }
}

}  // namespace
}  // namespace tessaro
