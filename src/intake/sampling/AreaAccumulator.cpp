/*
 * Scales a picture to the output size by averaging in linear light, one source row at a time.
 * AddRow has SumColumns reduce the row to per-column sums; when the height shrinks too, AddToBand
 * weights them into the current band and FlushBand passes the finished band to Emit. Otherwise
 * AddRow emits the sums directly to the output rows that read this source row. Sums stay in whole
 * units until Emit divides them, so no rounding builds up. Rows must come in ascending order,
 * though some may be left out, and Take ends the work.
 */
#include "intake/sampling/AreaAccumulator.h"

#include <algorithm>

#include "intake/sampling/CentreSampling.h"

namespace tessaro {

std::uint64_t AreaAccumulator::HeldBytes(std::uint64_t outWidth) {
    // Counts rowSums_ and band_, three 64-bit sums per output column each: 48000 bytes at width
    // 1000. It must change along with those buffers.
    return 2 * outWidth * 3 * sizeof(std::uint64_t);
}

// Unscaled, a pixel spans `outs` units and a sub-sample `pixels`. At n/8, in units of 1/(n·outs)
// of a picture's pixel: a decoded pixel spans 8·outs units, a sub-sample n·picture.
AreaAccumulator::Axis AreaAccumulator::Axis::Of(std::uint64_t pixels, std::uint64_t outs,
                                                std::uint64_t picture, int eighths) {
    const auto n = static_cast<std::uint64_t>(eighths);
    // A sub-sample must span at least one decoded pixel, and the decoded size must be the
    // rounded-up n/8 of the picture; otherwise the plain geometry below applies. For 9 pixels at
    // 4/8 decoded to 5, with 2 outputs, a pixel spans 16 units, a sub-sample 36 and the axis 72.
    if (eighths > 0 && eighths < 8 && n * picture >= 8 * outs && pixels == (n * picture + 7) / 8) {
        return {pixels, 8 * outs, n * picture, n * picture * outs};
    }
    return {pixels, outs, pixels, pixels * outs};
}

// The axes are built from outWidth_ and outHeight_, and later members from the axes, so the
// declaration order of the members matters. Without a scaled decode, 8 eighths select the plain
// geometry.
AreaAccumulator::AreaAccumulator(ImageSize source, int outWidth, int outHeight,
                                 std::optional<ScaledDecode> scaled)
    : light_(LinearLight::Tables()),
      source_(source),
      out_(outWidth, outHeight),
      outWidth_(static_cast<std::uint64_t>(outWidth)),
      outHeight_(static_cast<std::uint64_t>(outHeight)),
      across_(Axis::Of(source.width, outWidth_, scaled ? scaled->picture.width : source.width,
                       scaled ? scaled->eighths : 8)),
      down_(Axis::Of(source.height, outHeight_, scaled ? scaled->picture.height : source.height,
                     scaled ? scaled->eighths : 8)),
      reduceX_(across_.Reduces()),
      reduceY_(down_.Reduces()),
      rowSums_(outWidth_ * 3),
      band_(outWidth_ * 3),
      bandEnd_(down_.sub) {}

// Each sub-sample's sums over one source row: across_.sub units per sub-sample when reducing,
// one pixel of weight 1 otherwise.
void AreaAccumulator::SumColumns(const Pixel* row) {
    std::uint64_t* sums = rowSums_.data();
    if (!reduceX_) {
        ForEachSample(CentreAxis{source_.width, outWidth_}, [&](std::uint64_t d, std::uint64_t x) {
            const Pixel p = row[x];
            sums[3 * d] = light_.ToLinear(RedOf(p));
            sums[3 * d + 1] = light_.ToLinear(GreenOf(p));
            sums[3 * d + 2] = light_.ToLinear(BlueOf(p));
        });
        return;
    }
    std::fill(rowSums_.begin(), rowSums_.end(), 0);
    std::uint64_t left = 0;
    std::uint64_t boundary = across_.sub;  // the right edge of the current sub-sample
    for (std::uint32_t x = 0; x < source_.width; ++x) {
        const Pixel p = row[x];
        const std::uint64_t r = light_.ToLinear(RedOf(p));
        const std::uint64_t g = light_.ToLinear(GreenOf(p));
        const std::uint64_t b = light_.ToLinear(BlueOf(p));
        // A scaled decode rounds its size up, so the last pixel may cover only part of its span:
        // 64 to 72 instead of 80 in the example at Axis::Of. Unclipped, it would spill into a
        // sub-sample past the end of the sums.
        const std::uint64_t right = x + 1 == source_.width ? across_.total : left + across_.pixel;
        const std::uint64_t span = right - left;
        if (right <= boundary) {
            sums[0] += span * r;
            sums[1] += span * g;
            sums[2] += span * b;
            if (right == boundary) {
                sums += 3;
                boundary += across_.sub;
            }
        } else {
            // A sub-sample spans at least one pixel, so the pixel reaches only into the next one.
            const std::uint64_t inside = boundary - left;
            const std::uint64_t beyond = right - boundary;
            sums[0] += inside * r;
            sums[1] += inside * g;
            sums[2] += inside * b;
            sums[3] += beyond * r;
            sums[4] += beyond * g;
            sums[5] += beyond * b;
            sums += 3;
            boundary += across_.sub;
        }
        left = right;
    }
}

void AreaAccumulator::AddToBand(std::uint64_t weight) {
    for (std::size_t i = 0; i < band_.size(); ++i) {
        band_[i] += weight * rowSums_[i];
    }
    bandWeight_ += weight;
}

void AreaAccumulator::FlushBand() {
    // The divisor counts only the weight that arrived, so a band with rows left out is still a
    // true mean and not darkened. A band that got no rows leaves its output row unwritten.
    if (bandWeight_ > 0 && bandRow_ < outHeight_) {
        const std::uint64_t columnWeight = reduceX_ ? across_.sub : 1;
        Emit(bandRow_, band_, columnWeight * bandWeight_);
    }
    std::fill(band_.begin(), band_.end(), 0);
    bandWeight_ = 0;
    ++bandRow_;
    finalRows_ = std::min(bandRow_, outHeight_);
    bandEnd_ += down_.sub;
}

void AreaAccumulator::Emit(std::uint64_t outRow, const std::vector<std::uint64_t>& sums,
                           std::uint64_t divisor) {
    Pixel* out = out_.Row(static_cast<int>(outRow));
    // Adding half the divisor rounds the mean to nearest.
    const std::uint64_t half = divisor / 2;
    for (std::uint64_t d = 0; d < outWidth_; ++d) {
        const std::uint64_t* s = sums.data() + 3 * d;
        out[d] = MakePixel(light_.ToSrgb(static_cast<std::uint32_t>((s[0] + half) / divisor)),
                           light_.ToSrgb(static_cast<std::uint32_t>((s[1] + half) / divisor)),
                           light_.ToSrgb(static_cast<std::uint32_t>((s[2] + half) / divisor)));
    }
}

void AreaAccumulator::AddRow(std::uint32_t y, const Pixel* row) {
    // A repeated or earlier row is ignored, as its band may already be emitted.
    if (y >= source_.height || y < nextRow_) {
        return;
    }
    nextRow_ = std::uint64_t{y} + 1;
    SumColumns(row);
    if (!reduceY_) {
        const CentreAxis rows{source_.height, outHeight_};
        // One source row may serve several output rows, or none.
        for (std::uint64_t d = rows.FirstReading(y); d < outHeight_ && rows.Source(d) == y; ++d) {
            Emit(d, rowSums_, reduceX_ ? across_.sub : 1);
            finalRows_ = d + 1;
        }
        return;
    }
    // In down_'s units, where a band is at least a row high: a row lies in one band or straddles
    // two.
    const std::uint64_t top = down_.Start(y);
    const std::uint64_t bottom = down_.End(y);
    while (top >= bandEnd_) {
        FlushBand();  // only when rows were left out
    }
    if (bottom <= bandEnd_) {
        AddToBand(bottom - top);
        if (bottom == bandEnd_) FlushBand();
        return;
    }
    // Taken before FlushBand, which moves bandEnd_. With 7 rows for 3 outputs, row 2 spans 6 to 9
    // and the band ends at 7: weight 1 goes here, 2 to the next band.
    const std::uint64_t beyond = bottom - bandEnd_;
    AddToBand(bandEnd_ - top);
    FlushBand();
    AddToBand(beyond);
}

Raster AreaAccumulator::Take() {
    // A band is still open here if its last rows were left out.
    if (reduceY_ && bandWeight_ > 0) {
        FlushBand();
    }
    return std::move(out_);
}

}  // namespace tessaro
