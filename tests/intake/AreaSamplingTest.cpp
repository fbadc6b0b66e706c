#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/Error.h"
#include "intake/BudgetError.h"
#include "intake/LoadAndScale.h"
#include "intake/readers/JpegReader.h"
#include "intake/sampling/AreaAccumulator.h"
#include "intake/sampling/AreaSampling.h"
#include "intake/sampling/AreaSink.h"
#include "intake/sampling/LinearLight.h"
#include "support/Fixtures.h"
#include "support/GifWebpBytes.h"
#include "support/PeakMemory.h"
#include "support/PictureBytes.h"

namespace tessaro::test {
namespace {

// ---- an independent reference: the box average written out in double precision ----------

double ToLight(int code) {
    const double s = code / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}

int ToCode(double light) {
    const double s = light <= 0.0031308 ? 12.92 * light : 1.055 * std::pow(light, 1 / 2.4) - 0.055;
    return static_cast<int>(std::lround(s * 255));
}

// Source pixel p of `count` spans [p·step, min((p + 1)·step, length)) of an axis `length` long:
// the pixels sub-sample i of m covers, with the part of each inside [i·length/m, (i+1)·length/m).
std::vector<std::pair<int, double>> SpanWeights(int count, double step, double length, int m,
                                                int i) {
    const double a = i * length / m;
    const double b = (i + 1) * length / m;
    std::vector<std::pair<int, double>> weights;
    for (int p = 0; p < count; ++p) {
        const double w = std::min(std::min((p + 1) * step, length), b) - std::max(p * step, a);
        if (w > 0) weights.emplace_back(p, w);
    }
    return weights;
}

// The source pixels one sub-sample i of m along an axis of n pixels reads, with their weights:
// the part of each pixel inside [i·n/m, (i+1)·n/m), or the pixel under its centre when m > n.
std::vector<std::pair<int, double>> Weights(int n, int m, int i) {
    if (m > n) {
        return {{static_cast<int>((2.0 * i + 1) * n / (2.0 * m)), 1.0}};
    }
    return SpanWeights(n, 1, n, m, i);
}

Raster Averages(const Raster& picture, int width, int height, const auto& across,
                const auto& down) {
    Raster out(width, height);
    for (int j = 0; j < height; ++j) {
        const auto rows = down(j);
        for (int i = 0; i < width; ++i) {
            const auto columns = across(i);
            double sum[3] = {};
            double total = 0;
            for (const auto& [y, wy] : rows) {
                for (const auto& [x, wx] : columns) {
                    const Pixel p = picture.At(x, y);
                    sum[0] += wx * wy * ToLight(RedOf(p));
                    sum[1] += wx * wy * ToLight(GreenOf(p));
                    sum[2] += wx * wy * ToLight(BlueOf(p));
                    total += wx * wy;
                }
            }
            out.Set(i, j,
                    MakePixel(static_cast<std::uint8_t>(ToCode(sum[0] / total)),
                              static_cast<std::uint8_t>(ToCode(sum[1] / total)),
                              static_cast<std::uint8_t>(ToCode(sum[2] / total))));
        }
    }
    return out;
}

Raster ReferenceAverages(const Raster& picture, int width, int height) {
    return Averages(
        picture, width, height, [&](int i) { return Weights(picture.Width(), width, i); },
        [&](int j) { return Weights(picture.Height(), height, j); });
}

// The averages of a picture of `size` from its decode at eighths/8: decoded pixel p stands for
// the picture's pixels [p·8/n, (p+1)·8/n), the last for what is left of them.
Raster ScaledReference(const Raster& decoded, ImageSize size, int eighths, int width, int height) {
    const double step = 8.0 / eighths;
    return Averages(
        decoded, width, height,
        [&](int i) { return SpanWeights(decoded.Width(), step, size.width, width, i); },
        [&](int j) { return SpanWeights(decoded.Height(), step, size.height, height, j); });
}

// Noise with full-range extremes, so that averaging in sRGB instead of light would show.
Raster Noise(int width, int height, std::uint32_t state = 1) {
    Raster r(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const auto c = [&](int shift) {
                const std::uint8_t v = static_cast<std::uint8_t>(state >> shift);
                return v < 64 ? std::uint8_t{0} : v > 192 ? std::uint8_t{255} : v;
            };
            r.Set(x, y, MakePixel(c(8), c(16), c(24)));
        }
    }
    return r;
}

// The implementation holds each pixel's light in 16 bits; the reference in double precision.
// That rounding moves an average by far less than one sRGB step, but it can tip a value lying
// near the midpoint between two codes: one code either way is allowed, no more.
constexpr int kLightRounding = 1;

// ---- the light tables --------------------------------------------------------------------

TEST(LinearLight, EveryCodeComesBackAndEveryLightGoesToTheNearestCode) {
    const LinearLight& t = LinearLight::Tables();
    for (int c = 0; c < 256; ++c) {
        ASSERT_EQ(t.ToSrgb(t.ToLinear(static_cast<std::uint8_t>(c))), c);
        ASSERT_EQ(t.ToLinear(static_cast<std::uint8_t>(c)), std::lround(ToLight(c) * kLinearMax));
    }
    for (std::uint32_t v = 0; v <= kLinearMax; ++v) {
        ASSERT_EQ(t.ToSrgb(v), ToCode(static_cast<double>(v) / kLinearMax)) << v;
    }
}

// ---- averages of a picture in memory -----------------------------------------------------

struct AreaCase {
    const char* name;
    int pictureWidth;
    int pictureHeight;
    int columns;
    int lines;
    SubsampleGrid grid;
};

const AreaCase kAreaCases[] = {
    {"odd sizes, whole cells", 7, 5, 3, 2, {1, 1}},
    {"odd sizes, sub-samples", 37, 29, 4, 3, {2, 3}},
    {"many pixels per cell", 160, 96, 5, 3, {1, 1}},
    {"many pixels per sub-sample", 101, 77, 3, 2, {4, 4}},
    {"a little over one pixel each", 23, 17, 2, 2, {8, 7}},
    {"one pixel per cell", 6, 4, 6, 4, {1, 1}},
    {"one pixel per sub-sample", 12, 12, 3, 2, {4, 6}},
    {"sub-samples smaller than a pixel", 3, 2, 5, 4, {2, 2}},
    {"smaller across, larger down", 3, 40, 4, 3, {2, 2}},
    {"larger across, smaller down", 40, 3, 3, 5, {1, 1}},
    {"one row", 50, 1, 4, 1, {1, 1}},
};

TEST(AreaSample, MatchesTheReferenceAverages) {
    for (const AreaCase& c : kAreaCases) {
        SCOPED_TRACE(c.name);
        const Raster picture = Noise(c.pictureWidth, c.pictureHeight);
        const Raster averaged = AreaSample(picture, c.columns, c.lines, c.grid);
        const Raster expected =
            ReferenceAverages(picture, c.columns * c.grid.x, c.lines * c.grid.y);
        ASSERT_EQ(averaged.Width(), expected.Width());
        ASSERT_EQ(averaged.Height(), expected.Height());
        EXPECT_LE(MaxChannelDifference(averaged, expected), kLightRounding);
    }
}

// Where no sub-sample spans more than a pixel there is nothing to average: the result is
// centre sampling's, to the bit.
TEST(AreaSample, NoLargerThanAPixelIsCentreSampling) {
    for (const AreaCase& c : kAreaCases) {
        const int width = c.columns * c.grid.x;
        const int height = c.lines * c.grid.y;
        if (width < c.pictureWidth || height < c.pictureHeight) continue;
        SCOPED_TRACE(c.name);
        const Raster picture = Noise(c.pictureWidth, c.pictureHeight);
        Raster centre(width, height);
        ScaleNearest(picture, centre);
        EXPECT_EQ(AreaSample(picture, c.columns, c.lines, c.grid), centre);
    }
}

// A black and white checkerboard seen from afar gives off half the light of white: code 188.
TEST(AreaSample, AveragesLightNotCodes) {
    Raster board(4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) board.Set(x, y, (x + y) % 2 ? kBlack : kWhite);
    }
    const Raster grey = AreaSample(board, 1, 1, {1, 1});
    EXPECT_EQ(grey.At(0, 0), MakePixel(188, 188, 188));
}

// An average goes to the sRGB code nearest its light, which is rounded on the way, not cut off:
// two greys whose light (16-bit, as the tables hold it) sums to an odd number average to half a
// unit, and where cutting off the half would cross to the code below, the nearest is the code
// above. Each such pair of greys must give exactly the grey of its mean light.
TEST(AreaSample, RoundsTheAverageToTheNearestCode) {
    const LinearLight& t = LinearLight::Tables();
    int checked = 0;
    for (int a = 0; a < 256; ++a) {
        for (int b = a + 1; b < 256; ++b) {
            const std::uint32_t sum =
                t.ToLinear(static_cast<std::uint8_t>(a)) + t.ToLinear(static_cast<std::uint8_t>(b));
            const int nearest = ToCode(sum / 2.0 / kLinearMax);
            if (ToCode(static_cast<double>(sum / 2) / kLinearMax) == nearest) continue;
            const auto grey = [](int v) {
                const auto c = static_cast<std::uint8_t>(v);
                return MakePixel(c, c, c);
            };
            Raster pair(2, 1);
            pair.Set(0, 0, grey(a));
            pair.Set(1, 0, grey(b));
            ASSERT_EQ(AreaSample(pair, 1, 1, {1, 1}).At(0, 0), grey(nearest)) << a << ", " << b;
            ++checked;
        }
    }
    EXPECT_GT(checked, 20);
}

TEST(AreaSample, SizesAtTheEdges) {
    const Raster picture = Noise(5, 5);
    EXPECT_TRUE(AreaSample(picture, 0, 3, {2, 2}).Empty());
    EXPECT_EQ(AreaSample(Raster(), 2, 3, {2, 2}), Raster(4, 6));  // nothing read: white
    EXPECT_THROW(AreaSample(picture, -1, 3, {1, 1}), ResourceError);
    EXPECT_THROW(AreaSample(picture, 1 << 28, 2, {1, 1}), ResourceError);
    EXPECT_THROW(AreaSample(picture, 1 << 27, 1, {16, 1}), ResourceError);
    EXPECT_THROW(AreaSample(picture, 2, 2, {0, 1}), std::invalid_argument);
    EXPECT_THROW(AreaSample(picture, 2, 2, {1, kMaxSubsamples + 1}), std::invalid_argument);
}

// ---- reading a file ----------------------------------------------------------------------

class AreaSampledFile : public testing::Test {
  public:
    std::string Put(const std::string& name, const Bytes& bytes) { return dir.Write(name, bytes); }
    TempDir dir;
};

// The RGBA bytes of a noise picture with every level of opacity.
Bytes TranslucentNoise(int width, int height) {
    const Raster colours = Noise(width, height, 7);
    Bytes rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Pixel p = colours.At(x, y);
            rgba.insert(rgba.end(), {RedOf(p), GreenOf(p), BlueOf(p),
                                     static_cast<std::uint8_t>((x * 31 + y * 17) % 256)});
        }
    }
    return rgba;
}

// Each pixel laid over white in proportion to its opacity, worked out in double precision.
Raster OverWhiteReference(int width, int height, const Bytes& rgba) {
    Raster r(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = rgba.data() + 4 * (static_cast<std::size_t>(y) * width + x);
            const double a = p[3] / 255.0;
            const auto over = [&](int c) {
                return static_cast<std::uint8_t>(std::lround(c * a + 255 * (1 - a)));
            };
            r.Set(x, y, MakePixel(over(p[0]), over(p[1]), over(p[2])));
        }
    }
    return r;
}

TEST_F(AreaSampledFile, AlphaIsLaidOverWhiteBeforeAveraging) {
    const int w = 53;
    const int h = 41;
    const Bytes rgba = TranslucentNoise(w, h);
    for (bool interlaced : {false, true}) {
        const std::string path = Put("alpha.png", EncodeRgbaPng(w, h, rgba, interlaced));
        const RasterShape shape{6, 0.5, 0};
        const Raster averaged = LoadAreaSampled(PictureSource::FromPath(path), shape, {3, 4});
        const ShapedSize cells = SizeForShape(w, h, shape);
        ASSERT_EQ(averaged.Width(), cells.width * 3);
        ASSERT_EQ(averaged.Height(), cells.height * 4);
        EXPECT_LE(
            MaxChannelDifference(averaged, ReferenceAverages(OverWhiteReference(w, h, rgba),
                                                             averaged.Width(), averaged.Height())),
            kLightRounding);
    }
}

// Every kind streams through the same sums as a picture read whole: the same bits, a JPEG's too,
// however few sub-samples it has.
TEST_F(AreaSampledFile, EveryKindGivesTheAveragesOfTheWholePicture) {
    const std::uint32_t w = 211;
    const std::uint32_t h = 157;
    const Bytes rgb = GradientRgb(w, h);
    const Bytes rgba = TranslucentNoise(w, h);
    const struct {
        const char* file;
        Bytes bytes;
    } kinds[] = {
        {"a.png", EncodeRgbaPng(w, h, rgba)},
        {"interlaced.png", EncodeRgbaPng(w, h, rgba, true)},
        {"grey.JPG", EncodeJpeg({w, h, 1, GradientRgb(w, h, 1), 85})},
        {"upside-down.tif", EncodeTiff({w, h, 3, false, 4, 7, 0, 1, rgb})},
        {"tiles.tiff", EncodeTiff({w, h, 3, false, 1, 0, 32, 1, rgb})},
        {"b.bmp",
         BmpFile(DibPicture::Of(static_cast<std::int32_t>(w), -static_cast<std::int32_t>(h), 32)
                     .Pixels(rgba))},
        {"w.webp", EncodeWebpLossless(w, h, rgba)},
    };
    const struct {
        RasterShape shape;
        SubsampleGrid grid;
    } grids[] = {{{80, 0.5, 0}, {1, 1}},
                 {{20, 0.5, 0}, {8, 8}},
                 {{300, 1.0, 0}, {2, 2}},
                 {{40, 0.5, 10}, {2, 4}}};
    for (const auto& kind : kinds) {
        const std::string path = Put(kind.file, kind.bytes);
        const Raster whole = LoadCentreSampled(PictureSource::FromPath(path),
                                               RasterShape{int{w}, 1.0, 0}, {}, kConverterRules);
        ASSERT_EQ(whole.Height(), int{h});
        for (const auto& g : grids) {
            SCOPED_TRACE(std::string(kind.file) + " at " + std::to_string(g.shape.width));
            const ShapedSize cells = SizeForShape(whole.Width(), whole.Height(), g.shape);
            const Raster averaged = LoadAreaSampled(PictureSource::FromPath(path), g.shape, g.grid,
                                                    {}, kConverterRules);
            EXPECT_EQ(averaged, AreaSample(whole, cells.width, cells.height, g.grid));
        }
    }
}

// ---- JPEG through DCT scaling -----------------------------------------------------------

// Smooth shading with a little grain: what a photo holds within an 8 × 8 block.
Bytes PhotoLike(std::uint32_t width, std::uint32_t height, int components) {
    Bytes samples;
    std::uint32_t state = 5;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const double grain = static_cast<int>(state >> 28) - 8;
            const double shade[3] = {128 + 90 * std::sin(x / 23.0 + y / 31.0),
                                     128 + 90 * std::cos(x / 17.0 - y / 29.0),
                                     255.0 * (x + y) / (width + height)};
            for (int c = 0; c < components; ++c) {
                samples.push_back(
                    static_cast<std::uint8_t>(std::clamp(shade[c] + grain, 0.0, 255.0)));
            }
        }
    }
    return samples;
}

// A JPEG is decoded only as finely as its sub-samples need (down to 1/8 scale, where each 8 × 8
// block becomes one pixel), and the averages agree with those of the full decode within
// kDctScaling. The scaled decode is not the full one box-averaged: each scaled pixel is its
// block's mean in coded YCbCr, that is of gamma-encoded values, rounded to 8 bits and
// converted to RGB once more, and its chroma is upsampled from fewer samples. On photo-like
// content (smooth shading, grain of ±8 codes) that moves a sub-sample by up to 4 codes with
// libjpeg-turbo 2.1; 6 leaves room for another build's IDCT rounding. A scaled decode read one
// scaled pixel out of place would be off by some 30 codes on this shading.
constexpr int kDctScaling = 6;

// The reader hands the chooser the picture's own size and the sink the scaled one, rounded up as
// libjpeg rounds: 203 × 61 is a multiple of 8/n at no scale n/8 but the full one.
TEST(JpegScale, TheSinkGetsTheScaledSize) {
    const std::uint32_t w = 203;
    const std::uint32_t h = 61;
    const Bytes jpeg = EncodeJpeg({w, h, 3, PhotoLike(w, h, 3), 90});
    for (int eighths : {1, 2, 3, 4, 5, 6, 7, 8, 0, 12}) {
        SCOPED_TRACE(eighths);
        JpegReader reader;
        ImageSize asked;
        EXPECT_TRUE(reader.SetScaleChooser([&](ImageSize picture) {
            asked = picture;
            return eighths;
        }));
        ProbeSink sink;
        DecodeInto(reader, jpeg, sink);
        EXPECT_EQ(asked.width, w);
        EXPECT_EQ(asked.height, h);
        const std::uint32_t n = static_cast<std::uint32_t>(std::clamp(eighths, 1, 8));
        EXPECT_EQ(sink.size.width, (w * n + 7) / 8);
        EXPECT_EQ(sink.size.height, (h * n + 7) / 8);
        EXPECT_EQ(sink.rowsSeen.size(), sink.size.height);
    }
}

// A reduced decode costs less the coarser it is, so the coarsest scale that still gives every
// sub-sample a whole decoded pixel (⌊size·n/8⌋ of them) on both axes is the one asked for.
TEST(JpegScale, TheCoarsestScaleThatGivesEverySubsampleAWholePixel) {
    const struct {
        ImageSize picture;
        ImageSize subsamples;
        int eighths;
    } cases[] = {
        {{1200, 800}, {150, 50}, 1},  // exactly one decoded pixel each at 1/8
        {{1001, 753}, {125, 40}, 1},  // ⌊125.1⌋: the partial last pixel is not counted
        {{1000, 752}, {126, 40}, 2},  // one short at 1/8
        {{1200, 100}, {10, 50}, 4},   // the height decides
        {{700, 700}, {700, 700}, 8},  // every pixel needed
        {{700, 700}, {613, 1}, 8},    // 7/8 gives 612
        {{700, 700}, {612, 1}, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.picture.width) + " to " + std::to_string(c.subsamples.width));
        EXPECT_EQ(SmallestReducedScale(c.picture, c.subsamples), c.eighths);
    }
}

// Also where the size is no multiple of a block: the last scaled pixel of a row or column then
// stands for fewer of the picture's pixels, and spreading every scaled pixel evenly over the
// picture would move the right and bottom cells by most of a block.
TEST_F(AreaSampledFile, JpegScaledDecodingMatchesAveragesOfTheFullDecode) {
    for (const auto& [w, h] : {std::pair<std::uint32_t, std::uint32_t>{1200, 800}, {1001, 753}}) {
        JpegRecipe c420{w, h, 3, PhotoLike(w, h, 3), 90};
        c420.lumaH = c420.lumaV = 2;
        JpegRecipe progressive = c420;
        progressive.progressive = true;
        const struct {
            const char* file;
            Bytes bytes;
        } pictures[] = {
            {"c420.jpg", EncodeJpeg(c420)},
            {"progressive.jpg", EncodeJpeg(progressive)},
            {"c444.jpg", EncodeJpeg({w, h, 3, PhotoLike(w, h, 3), 90})},
            {"grey.jpg", EncodeJpeg({w, h, 1, PhotoLike(w, h, 1), 90})},
        };
        const struct {
            RasterShape shape;
            SubsampleGrid grid;
            int tolerance;
        } grids[] = {
            {{80, 0.5, 0}, {1, 1}, kDctScaling},   // 1/8: about two pixels per sub-sample
            {{150, 1.0, 0}, {1, 1}, kDctScaling},  // 1/8: one pixel per sub-sample (1200)
            {{40, 0.5, 0}, {8, 8}, kDctScaling},   // 3/8
            {{80, 0.5, 0}, {8, 8}, kDctScaling},   // 5/8
            {{700, 1.0, 0}, {2, 2}, 0},            // every pixel needed: full scale, exact
        };
        for (const auto& picture : pictures) {
            const std::string path = Put(picture.file, picture.bytes);
            const Raster full =
                LoadCentreSampled(PictureSource::FromPath(path), RasterShape{int(w), 1.0, 0});
            for (const auto& g : grids) {
                SCOPED_TRACE(std::string(picture.file) + " of " + std::to_string(w) + " at " +
                             std::to_string(g.shape.width) + " × " + std::to_string(g.grid.x));
                const ShapedSize cells = SizeForShape(int(w), int(h), g.shape);
                const Raster expected = AreaSample(full, cells.width, cells.height, g.grid);
                const Raster averaged =
                    LoadAreaSampled(PictureSource::FromPath(path), g.shape, g.grid, {}, {}, {},
                                    PixelAreas::OfReducedDecode);
                ASSERT_EQ(averaged.Width(), expected.Width());
                ASSERT_EQ(averaged.Height(), expected.Height());
                EXPECT_LE(MaxChannelDifference(averaged, expected), g.tolerance);
            }
        }
    }
}

// A picture whose blocks are each of one grey decodes at 1/8 to exactly the blocks' greys, so
// its reduced averages are the exact ones, also in the last column and row: 20 × 20 gives three
// scaled pixels a side, the last standing for 4 pixels, not 20/3.
TEST_F(AreaSampledFile, TheLastScaledPixelWeighsWhatItStandsFor) {
    const std::uint32_t side = 20;
    Bytes grey;
    for (std::uint32_t y = 0; y < side; ++y) {
        for (std::uint32_t x = 0; x < side; ++x) grey.push_back(x >= 16 || y >= 16 ? 255 : 0);
    }
    const std::string path = Put("edges.jpg", EncodeJpeg({side, side, 1, grey, 100}));
    const Raster full =
        LoadCentreSampled(PictureSource::FromPath(path), RasterShape{int{side}, 1.0, 0});
    const Raster reduced = LoadAreaSampled(PictureSource::FromPath(path), {2, 1.0, 0}, {1, 1}, {},
                                           {}, {}, PixelAreas::OfReducedDecode);
    EXPECT_EQ(reduced, ReferenceAverages(full, 2, 2));
    EXPECT_EQ(reduced.At(0, 0), kBlack);
    EXPECT_EQ(reduced.At(1, 0), MakePixel(170, 170, 170));  // 4 white columns of 10
}

// The sums of a picture decoded at n/8 against the averages worked out by hand from what each
// decoded pixel stands for, at every scale, for sizes that are and are not multiples of 8/n.
TEST(AreaAccumulator, ADecodedPixelWeighsThePartOfThePictureItStandsFor) {
    const struct {
        ImageSize picture;
        int width;
        int height;
    } cases[] = {{{9, 9}, 1, 1},    {{20, 20}, 2, 2}, {{37, 23}, 3, 2},     {{40, 17}, 4, 1},
                 {{203, 61}, 7, 5}, {{64, 40}, 5, 3}, {{1001, 753}, 80, 27}};
    int checked = 0;
    for (const auto& c : cases) {
        for (int n = 1; n < 8; ++n) {
            const ImageSize decoded{(c.picture.width * n + 7) / 8, (c.picture.height * n + 7) / 8};
            if (c.picture.width * n / 8 < std::uint32_t(c.width) ||
                c.picture.height * n / 8 < std::uint32_t(c.height)) {
                continue;  // a sub-sample narrower than a scaled pixel: never asked for
            }
            SCOPED_TRACE(std::to_string(c.picture.width) + " at " + std::to_string(n) + "/8");
            const Raster pixels = Noise(int(decoded.width), int(decoded.height), n);
            AreaAccumulator sums(decoded, c.width, c.height, ScaledDecode{c.picture, n});
            for (int y = 0; y < pixels.Height(); ++y) {
                sums.AddRow(static_cast<std::uint32_t>(y), pixels.Row(y));
            }
            EXPECT_LE(MaxChannelDifference(
                          sums.Take(), ScaledReference(pixels, c.picture, n, c.width, c.height)),
                      kLightRounding);
            ++checked;
        }
    }
    EXPECT_GT(checked, 25);
}

// ---- JPEG averaged exactly ---------------------------------------------------------------

// Stars on a dark sky: mostly black, a bright point somewhere in each 8 × 8 block, and some
// noise. Detail finer than a block, of strong contrast: a block's mean in coded values is far
// darker than its light.
Bytes StarrySky(std::uint32_t width, std::uint32_t height, int components) {
    Bytes samples;
    std::uint32_t state = 11;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const bool star = (x % 8) == (x / 8 + 3 * (y / 8)) % 8 && (y % 8) == (x / 8) % 8;
            for (int c = 0; c < components; ++c) {
                const auto dust = static_cast<std::uint8_t>((state >> (8 * c + 4)) % 24);
                samples.push_back(star ? static_cast<std::uint8_t>(255 - dust) : dust);
            }
        }
    }
    return samples;
}

// --sample area promises the box average in linear light of the picture's own pixels. For a
// JPEG those are its full decode, whatever its layout: every sampling factor, greyscale, CMYK
// in both forms, progressive, arithmetic coding, restart markers, and sizes that fill no block.
TEST_F(AreaSampledFile, AJpegIsAveragedExactlyInEveryLayout) {
    const auto colour = [](int h, int v) {
        JpegRecipe r;
        r.lumaH = h;
        r.lumaV = v;
        return r;
    };
    const auto with = [](JpegRecipe r, auto change) {
        change(r);
        return r;
    };
    const struct {
        const char* name;
        JpegRecipe recipe;
    } layouts[] = {
        {"4:4:4", colour(1, 1)},
        {"4:2:2", colour(2, 1)},
        {"4:2:0", colour(2, 2)},
        {"4:4:0", colour(1, 2)},
        {"4:1:1", colour(4, 1)},
        {"grey", with(JpegRecipe{}, [](JpegRecipe& r) { r.components = 1; })},
        {"CMYK", with(JpegRecipe{},
                      [](JpegRecipe& r) {
                          r.components = 4;
                          r.adobeMarker = false;
                      })},
        {"CMYK, Adobe's inverted", with(JpegRecipe{}, [](JpegRecipe& r) { r.components = 4; })},
        {"YCCK", with(JpegRecipe{},
                      [](JpegRecipe& r) {
                          r.components = 4;
                          r.ycck = true;
                      })},
        {"progressive 4:2:0", with(colour(2, 2), [](JpegRecipe& r) { r.progressive = true; })},
        {"arithmetic 4:2:2", with(colour(2, 1), [](JpegRecipe& r) { r.arithmetic = true; })},
        {"restarts 4:2:0", with(colour(2, 2), [](JpegRecipe& r) { r.restartInterval = 1; })},
    };
    const std::pair<std::uint32_t, std::uint32_t> sizes[] = {
        {1, 1}, {3, 2}, {9, 9}, {13, 40}, {17, 5}, {24, 31}, {40, 40}, {33, 16}, {39, 27}};
    for (const auto& layout : layouts) {
        for (const auto& [w, h] : sizes) {
            JpegRecipe recipe = layout.recipe;
            recipe.width = w;
            recipe.height = h;
            recipe.quality = 90;
            recipe.pixels = StarrySky(w, h, recipe.components);
            const std::string path = Put("sky.jpg", EncodeJpeg(recipe));
            const Raster full =
                LoadCentreSampled(PictureSource::FromPath(path), RasterShape{int(w), 1.0, 0});
            ASSERT_EQ(full.Height(), int(h));
            const struct {
                RasterShape shape;
                SubsampleGrid grid;
            } grids[] = {{{int(w + 2) / 3, 0.5, 0}, {1, 1}}, {{int(w + 7) / 8, 1.0, 0}, {2, 3}}};
            for (const auto& g : grids) {
                SCOPED_TRACE(std::string(layout.name) + ", " + std::to_string(w) + " × " +
                             std::to_string(h) + " at " + std::to_string(g.shape.width));
                const Raster averaged =
                    LoadAreaSampled(PictureSource::FromPath(path), g.shape, g.grid);
                EXPECT_LE(MaxChannelDifference(averaged, ReferenceAverages(full, averaged.Width(),
                                                                           averaged.Height())),
                          kLightRounding);
            }
        }
    }
}

// One star in every block of a black sky: averaged exactly, each cell of 16 × 16 pixels holds
// four of them, a 64th of white's light, grey 34. A block's mean in coded values would be
// grey 4.
TEST_F(AreaSampledFile, StarsKeepTheirLight) {
    const std::uint32_t w = 800;
    const std::uint32_t h = 64;
    Bytes sky(std::size_t{w} * h, 0);
    for (std::uint32_t y = 3; y < h; y += 8) {
        for (std::uint32_t x = 5; x < w; x += 8) sky[std::size_t{y} * w + x] = 255;
    }
    const std::string path = Put("stars.jpg", EncodeJpeg({w, h, 1, sky, 95}));
    const Raster averaged = LoadAreaSampled(PictureSource::FromPath(path), {50, 1.0, 0}, {1, 1});
    ASSERT_EQ(averaged.Width(), 50);
    ASSERT_EQ(averaged.Height(), 4);
    const Raster full =
        LoadCentreSampled(PictureSource::FromPath(path), RasterShape{int{w}, 1.0, 0});
    EXPECT_LE(MaxChannelDifference(averaged, ReferenceAverages(full, 50, 4)), kLightRounding);
    int farthest = 0;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 50; ++x)
            farthest = std::max(farthest, std::abs(RedOf(averaged.At(x, y)) - 34));
    }
    EXPECT_LE(farthest, 2);
}

// Read through the pipeline, the sub-samples are the same bits, and every row reported final while
// the picture streams in already holds its final value.
TEST_F(AreaSampledFile, RowsReportedFinalWhileStreamingAreFinal) {
    const std::uint32_t w = 1200;
    const std::uint32_t h = 800;
    JpegRecipe c420{w, h, 3, PhotoLike(w, h, 3), 90};
    c420.lumaH = c420.lumaV = 2;
    const struct {
        const char* file;
        Bytes bytes;
        RasterShape shape;
    } pictures[] = {
        {"scaled.jpg", EncodeJpeg(c420), {80, 0.5, 0}},
        {"interlaced.png", EncodeRgbaPng(w, h, TranslucentNoise(w, h), true), {80, 0.5, 0}},
        {"enlarged.png", EncodeRgbaPng(37, 23, TranslucentNoise(37, 23)), {9, 1.0, 0}},
    };
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.file);
        const std::string path = Put(picture.file, picture.bytes);
        const SubsampleGrid grid{8, 12};
        const AreaStreaming alone{{}, ~std::uint64_t{0}};
        const Raster expected = LoadAreaSampled(PictureSource::FromPath(path), picture.shape, grid,
                                                {}, {}, alone, PixelAreas::OfReducedDecode);
        std::vector<Pixel> seen;
        std::uint64_t reported = 0;
        int calls = 0;
        const AreaStreaming streaming{[&](const Raster& sampled, std::uint64_t rows) {
                                          ++calls;
                                          EXPECT_GT(rows, reported);
                                          ASSERT_LE(rows, std::uint64_t(sampled.Height()));
                                          for (auto y = reported; y < rows; ++y) {
                                              const Pixel* row = sampled.Row(static_cast<int>(y));
                                              seen.insert(seen.end(), row, row + sampled.Width());
                                          }
                                          reported = rows;
                                      },
                                      0};
        const Raster streamed = LoadAreaSampled(PictureSource::FromPath(path), picture.shape, grid,
                                                {}, {}, streaming, PixelAreas::OfReducedDecode);
        EXPECT_EQ(streamed, expected);
        EXPECT_GT(calls, 1);
        ASSERT_GT(reported, 0u);
        const std::vector<Pixel> final(expected.Row(0),
                                       expected.Row(0) + reported * expected.Width());
        EXPECT_TRUE(seen == final);
    }
}

// Any error centre sampling raises for a file and shape, area sampling raises too.
TEST_F(AreaSampledFile, FailsAsCentreSamplingDoes) {
    const struct {
        const char* file;
        Bytes bytes;
        int width;
    } cases[] = {
        {"plan.emf.wmf", {}, 80},
        {"photo.jpg", EncodeRgbaPng(4, 4, Bytes(64, 9)), 80},
        {"empty.bmp", BmpFile(DibPicture::Of(0, 5, 24)), 80},
        {"tall.png", EncodeRgbaPng(1, 1000, Bytes(4000, 9)), 100000},
        {"fine.png", EncodeRgbaPng(4, 4, Bytes(64, 9)), -3},
        {"bad.png", ReadFileBytes(TESSARO_TEST_DATA "/bad/png_bad_crc.png"), 80},
        // Damage in the pixels is reported before a size that cannot be sampled.
        {"bad.png", ReadFileBytes(TESSARO_TEST_DATA "/bad/png_bad_crc.png"), 1 << 30},
    };
    const auto raised = [](const auto& run) -> std::string {
        try {
            run();
        } catch (const Error& e) {
            return std::string(typeid(e).name()) + ": " + e.what();
        }
        return "nothing";
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.width));
        const std::string path = Put(c.file, c.bytes);
        const RasterShape shape{c.width, 0.5, 0};
        const std::string centre =
            raised([&] { LoadCentreSampled(PictureSource::FromPath(path), shape); });
        ASSERT_NE(centre, "nothing");
        EXPECT_EQ(raised([&] {
                      LoadAreaSampled(PictureSource::FromPath(path), shape, {1, 1});
                  }),
                  centre);
    }
}

// ---- what it holds -----------------------------------------------------------------------

// A 1200 × 800 photo is 3.8 MB of RGBA; area sampling it under a budget of a few rows and its
// sub-samples shows that neither the reader nor the sink holds it. The sink charges its sums,
// its row and the sub-samples before it allocates them, so an output too large for the budget
// is refused before anything is read.
TEST_F(AreaSampledFile, HoldsRowsOfSumsNotThePicture) {
    const std::uint32_t w = 1200;
    const std::uint32_t h = 800;
    const std::string path = Put("large.png", EncodeRgbaPng(w, h, GradientRgb(w, h, 4)));
    const RasterShape shape{80, 0.5, 0};  // 80 × 27 cells
    const SubsampleGrid grid{8, 8};
    const std::uint64_t sums = 2 * (80 * 8) * 3 * 8;
    const std::uint64_t subsamples = (80 * 8) * (27 * 8) * 4;
    const std::uint64_t readerRows = std::uint64_t{w} * (8 * 2 + 4);
    const std::uint64_t sinkNeeds = sums + subsamples + std::uint64_t{w} * 4;
    DecodeBudget tight{std::max(readerRows, sinkNeeds), DecodeBudget::kDefaultScanBlocks};
    EXPECT_EQ(LoadAreaSampled(PictureSource::FromPath(path), shape, grid, tight).Width(), 640);

    const std::string small = Put("small.png", EncodeRgbaPng(64, 8, GradientRgb(64, 8, 4)));
    const RasterShape wide{4000, 0.02, 0};  // 4000 × 10 cells
    const std::uint64_t wideNeeds = 2 * (4000 * 16) * 3 * 8 + (4000 * 16) * 10 * 4 + 64 * 4;
    DecodeBudget over{wideNeeds - 1, DecodeBudget::kDefaultScanBlocks};
    try {
        LoadAreaSampled(PictureSource::FromPath(small), wide, {16, 1}, over);
        ADD_FAILURE() << "no BudgetError";
    } catch (const BudgetError& e) {
        EXPECT_EQ(e.Reason(), ErrorReason::MemoryBudgetOver);
        EXPECT_EQ(e.Needed(), wideNeeds);
    }
    over.memoryBytes = wideNeeds;
    EXPECT_EQ(LoadAreaSampled(PictureSource::FromPath(small), wide, {16, 1}, over).Width(), 64000);
}

struct ChargeCase {
    const char* name;
    RasterShape shape;  // on a 4 × 2 picture
    SubsampleGrid grid;
    bool consumer;  // whether the cells' consumer says what it keeps
    std::uint64_t needs;
};

// What the cells will hold is charged before any of it is made, and all of it at once: the sums
// (two rows of three 8-byte channels a sub-sample column), the sub-samples where a cell has more
// than one, what the consumer of the sub-samples keeps for the cells, and the row laid over
// white. Exactly that is accepted; a byte less is refused naming it, before the sink allocates.
TEST_F(AreaSampledFile, ChargesWhatTheCellsWillHold) {
    const std::string path = Put("small.png", EncodeRgbaPng(4, 2, GradientRgb(4, 2, 4)));
    const ChargeCase cases[] = {
        // 10 × 5 cells: sums 3840, sub-samples 50 · 96 · 4, row 16
        {"symbol grid", {10, 1.0, 0}, {8, 12}, false, 3840 + 19200 + 16},
        {"symbol grid and its cells", {10, 1.0, 0}, {8, 12}, true, 3840 + 19200 + 10005 + 16},
        // one sub-sample per cell is the document's own raster, bounded by the cell budget
        {"one average a cell", {10, 1.0, 0}, {1, 1}, false, 480 + 16},
        {"one average a cell and its cells", {10, 1.0, 0}, {1, 1}, true, 480 + 10005 + 16},
        // 7 × 2 cells at cell aspect 0.5
        {"a grid of two", {7, 0.5, 0}, {2, 1}, false, 672 + 14 * 2 * 4 + 16},
    };
    for (const ChargeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<std::uint64_t, std::uint64_t>> asked;
        AreaStreaming streaming;
        if (c.consumer) {
            streaming.cellsHeld = [&asked](std::uint64_t columns, std::uint64_t lines) {
                asked.emplace_back(columns, lines);
                return columns * 1000 + lines;
            };
        }
        DecodeBudget budget;
        budget.memoryBytes = c.needs - 1;
        try {
            LoadAreaSampled(PictureSource::FromPath(path), c.shape, c.grid, budget, {}, streaming);
            ADD_FAILURE() << "no BudgetError";
        } catch (const BudgetError& e) {
            EXPECT_EQ(e.Reason(), ErrorReason::MemoryBudgetOver);
            EXPECT_EQ(e.Needed(), c.needs);
            EXPECT_EQ(e.Allowed(), c.needs - 1);
        }
        budget.memoryBytes = c.needs;
        const Raster sampled =
            LoadAreaSampled(PictureSource::FromPath(path), c.shape, c.grid, budget, {}, streaming);
        EXPECT_EQ(sampled.Width(), c.shape.width * c.grid.x);
        if (c.consumer) {
            const std::uint64_t lines = static_cast<std::uint64_t>(sampled.Height() / c.grid.y);
            ASSERT_FALSE(asked.empty());
            EXPECT_EQ(asked.back(), std::make_pair(std::uint64_t(c.shape.width), lines));
        }
    }
}

// A 1 × 1 picture, 69 bytes, asks for 1600 × 1600 cells at cell aspect 1: a gigabyte of 8 × 12
// sub-samples, and at 2121 columns more sub-samples than any raster may have. Both are refused
// by the memory limit, which names its option, before anything is allocated.
TEST_F(AreaSampledFile, OnePixelAtSixteenHundredColumnsIsRefusedUnmade) {
    const std::string path = Put("one.png", EncodeRgbaPng(1, 1, {200, 100, 50, 255}));
    for (const int columns : {1600, 2121}) {
        SCOPED_TRACE(columns);
        const RasterShape shape{columns, 1.0, 0};
        const auto cells = std::uint64_t(columns) * std::uint64_t(columns);
        try {
            LoadAreaSampled(PictureSource::FromPath(path), shape, {8, 12});
            ADD_FAILURE() << "no BudgetError";
        } catch (const BudgetError& e) {
            EXPECT_EQ(e.Reason(), ErrorReason::MemoryBudgetOver);
            EXPECT_GE(e.Needed(), cells * 96 * 4);
            EXPECT_EQ(e.Allowed(), DecodeBudget::kDefaultMemoryBytes);
        }
        const std::int64_t growth = PeakGrowthOf([&] {
            LoadAreaSampled(PictureSource::FromPath(path), shape, {8, 12});
        });
        ASSERT_GE(growth, 0);
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's shadow memory is not the sampling's
        EXPECT_LT(growth, 16 << 20);
#endif
    }
}

// The cell budget counts characters, not sub-samples: 64 × 16 cells at cell aspect 0.5 pass a
// limit of exactly that many, one fewer is refused however coarse the grid.
TEST_F(AreaSampledFile, TheCellBudgetCountsCharacters) {
    const std::string path = Put("cells.png", EncodeRgbaPng(64, 32, GradientRgb(64, 32, 4)));
    const RasterShape shape{64, 0.5, 0};
    DecodeBudget budget;
    budget.cells = 64 * 16;
    EXPECT_EQ(LoadAreaSampled(PictureSource::FromPath(path), shape, {8, 12}, budget).Width(),
              64 * 8);
    budget.cells -= 1;
    try {
        LoadAreaSampled(PictureSource::FromPath(path), shape, {1, 1}, budget);
        ADD_FAILURE() << "no BudgetError";
    } catch (const BudgetError& e) {
        EXPECT_EQ(e.Reason(), ErrorReason::CellBudgetOver);
        EXPECT_EQ(e.Needed(), 64u * 16u);
    }
}

}  // namespace
}  // namespace tessaro::test
