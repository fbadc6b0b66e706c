#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Error.h"
#include "base/Format.h"
#include "intake/sampling/CentreSampling.h"
#include "intake/sampling/OverWhite.h"
#include "intake/sampling/SamplingSink.h"
#include "intake/sampling/Scaling.h"

namespace tessaro {
namespace {

TEST(ScaledHeight, DropsTheFractionOfTheExactQuotient) {
    struct Case {
        int pw, ph, w, h;
    };
    const Case cases[] = {
        {800, 600, 80, 60},
        {640, 480, 100, 75},
        {1920, 1080, 80, 45},
        {1000, 333, 80, 26},
        {1000, 1, 80, 0},
        {3, 1000, 80, 26666},
        {800, 600, 0, 0},
        {7, 3, 7, 3},
        {3, 1, 3, 1},
        // ph·w beyond 32 bits must not wrap: 100000 · 100000 / 100000.
        {100000, 100000, 100000, 100000},
        {46341, 46341, 46341, 46341},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScaledHeight(c.pw, c.ph, c.w), c.h) << c.pw << "x" << c.ph << " at " << c.w;
    }
}

TEST(ScaledHeight, ZeroWidthPictureRaisesTheFloatingPointError) {
    struct Case {
        int ph, w;
        const char* text;
    };
    const Case cases[] = {
        {600, 80, "Gleitkommadivision durch Null"},
        {0, 80, "Ungültige Gleitkommaoperation"},
        {600, 0, "Ungültige Gleitkommaoperation"},
    };
    for (const Case& c : cases) {
        try {
            ScaledHeight(0, c.ph, c.w);
            ADD_FAILURE() << "no error for 0x" << c.ph << " at " << c.w;
        } catch (const MathError& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
}

TEST(ScaledHeight, HeightBeyondAnyRasterIsOutOfResources) {
    EXPECT_THROW(ScaledHeight(1, 1 << 30, 4), ResourceError);
    EXPECT_THROW(ScaledHeight(1, 2147483647, 2147483647), ResourceError);
}

// Pixels that name their own position: red = column, green = row.
Raster Positions(int w, int h) {
    Raster r(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            r.Set(x, y, MakePixel(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7));
        }
    }
    return r;
}

// Columns read for each width, worked out by hand from the pixel centres.
TEST(ScaleNearest, SamplesUnderThePixelCentres) {
    struct Case {
        int from, to;
        std::vector<int> columns;
    };
    const Case cases[] = {
        {4, 2, {1, 3}}, {2, 5, {0, 0, 1, 1, 1}}, {3, 3, {0, 1, 2}}, {5, 1, {2}},
        {4, 1, {2}},    {1, 3, {0, 0, 0}},       {7, 3, {1, 3, 5}}, {10, 4, {1, 3, 6, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        // The same sampling runs along both axes.
        const Raster src = Positions(c.from, c.from);
        Raster dst(c.to, c.to);
        ScaleNearest(src, dst);
        for (int y = 0; y < c.to; ++y) {
            for (int x = 0; x < c.to; ++x) {
                ASSERT_EQ(RedOf(dst.At(x, y)), c.columns[x]) << "x " << x;
                ASSERT_EQ(GreenOf(dst.At(x, y)), c.columns[y]) << "y " << y;
            }
        }
        // Scaling while decoding asks the reader for exactly the rows and columns it keeps, so
        // a reader can skip the rest without decoding them, and gives the same picture whatever
        // the columns it was not asked for hold.
        std::vector<int> kept = c.columns;
        kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
        SamplingSink sink(c.to);
        sink.Begin({static_cast<std::uint32_t>(c.from), static_cast<std::uint32_t>(c.from)});
        std::vector<int> askedColumns;
        for (int x = 0; x < c.from; ++x) {
            if (sink.WantsColumn(static_cast<std::uint32_t>(x))) askedColumns.push_back(x);
        }
        EXPECT_EQ(askedColumns, kept);
        std::vector<int> asked;
        std::vector<std::uint8_t> rgba(4 * static_cast<std::size_t>(c.from));
        for (int y = 0; y < c.from; ++y) {
            if (!sink.WantsRow(static_cast<std::uint32_t>(y))) {
                continue;
            }
            asked.push_back(y);
            for (int x = 0; x < c.from; ++x) {
                const bool wanted = sink.WantsColumn(static_cast<std::uint32_t>(x));
                const std::uint8_t px[4] = {static_cast<std::uint8_t>(wanted ? x : 0xEE),
                                            static_cast<std::uint8_t>(wanted ? y : 0xEE), 7, 255};
                std::copy(px, px + 4, rgba.begin() + 4 * x);
            }
            sink.Row(static_cast<std::uint32_t>(y), rgba.data());
        }
        EXPECT_EQ(asked, kept);
        EXPECT_EQ(sink.Take(), dst);
    }
}

// The stepping must not drift from ⌊(2x+1)·PW/(2W)⌋ over long rows in either direction.
TEST(ScaleNearest, LongRowsKeepToTheCentreFormula) {
    const int sizes[][2] = {{251, 7}, {7, 251}, {250, 249}, {249, 250}, {255, 128}, {1, 1}};
    for (const auto& s : sizes) {
        const Raster src = Positions(s[0], 2);
        Raster dst(s[1], 1);
        ScaleNearest(src, dst);
        for (int x = 0; x < s[1]; ++x) {
            const long expected = (2L * x + 1) * s[0] / (2L * s[1]);
            ASSERT_EQ(RedOf(dst.At(x, 0)), expected) << s[0] << " to " << s[1] << " at " << x;
            ASSERT_EQ(GreenOf(dst.At(x, 0)), 1);  // row ⌊1·2/2⌋
        }
    }
}

// The first destination to read each source row, worked out in closed form, against a walk of
// every destination: reductions, enlargements, equal sizes, rows past the end, and counts near
// 2^31 where the products need more than 64 bits.
TEST(CentreAxis, FirstReadingIsTheFirstDestinationAtOrPastTheRow) {
    for (std::uint64_t src = 0; src <= 24; ++src) {
        for (std::uint64_t dst = 1; dst <= 24; ++dst) {
            const CentreAxis axis{src, dst};
            for (std::uint64_t s = 0; s <= src + 2; ++s) {
                std::uint64_t walked = 0;
                while (walked < dst && axis.Source(walked) < s) ++walked;
                EXPECT_EQ(axis.FirstReading(s), walked) << src << " -> " << dst << ", row " << s;
            }
        }
    }
    const std::uint64_t big = (std::uint64_t{1} << 31) - 1;
    for (const CentreAxis axis : {CentreAxis{big, big}, CentreAxis{big, 7}, CentreAxis{7, big},
                                  CentreAxis{big, big - 3}, CentreAxis{64 << 20, 1}}) {
        for (const std::uint64_t s : {std::uint64_t{1}, axis.src / 2, axis.src - 1, axis.src}) {
            const std::uint64_t d = axis.FirstReading(s);
            if (d < axis.dst) {
                EXPECT_GE(axis.Source(d), s) << axis.src << " -> " << axis.dst;
            }
            if (d > 0) {
                EXPECT_LT(axis.Source(d - 1), s) << axis.src << " -> " << axis.dst;
            }
        }
    }
}

TEST(ScaleNearest, EmptyTargetsAndSourcesLeaveWhite) {
    Raster none(0, 0);
    ScaleNearest(Positions(4, 4), none);
    Raster wide(5, 0);
    ScaleNearest(Positions(4, 4), wide);
    Raster dst(3, 3);
    ScaleNearest(Raster(0, 4), dst);
    EXPECT_EQ(dst, Raster(3, 3));
}

TEST(OverWhite, MixesWithWhiteInProportionToOpacity) {
    // g is the green channel of the pixel {c, 0, 255, a}: plain white showing through, 255 - a.
    struct Case {
        std::uint8_t c, a, out, g;
    };
    const Case cases[] = {
        {0, 0, 255, 255},
        {123, 0, 255, 255},
        {0, 255, 0, 0},
        {123, 255, 123, 0},
        {255, 77, 255, 178},
        {0, 128, 127, 127},
        {100, 51, 224, 204},
        {200, 128, 227, 127},
        {0, 1, 254, 254},
        // Rounded to nearest, not truncated: 127.502 gives 128 and 254.996 gives 255.
        {1, 128, 128, 127},
        {254, 1, 255, 254},
        // Just under the half stays down: 128.498 gives 128, not 129.
        {1, 127, 128, 128},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChannelOverWhite(c.c, c.a), c.out) << int(c.c) << " at alpha " << int(c.a);
        const std::uint8_t rgba[4] = {c.c, 0, 255, c.a};
        EXPECT_EQ(OverWhite(rgba), MakePixel(c.out, c.g, 255))
            << int(c.c) << " at alpha " << int(c.a);
    }
}

}  // namespace
}  // namespace tessaro
