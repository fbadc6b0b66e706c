#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Raster.h"
#include "intake/sampling/LinearLight.h"
#include "intake/RowSink.h"

namespace tessaro {

// Box averages, in linear light, of a picture that arrives one row at a time, top first, into a
// raster of sub-samples.
//
// Along an axis where a sub-sample spans at least one pixel, it is the average of the pixels under
// it, a pixel cut by its edge counting with the part that lies inside. Fractional coverage makes
// every sub-sample weigh exactly the same area; an integer partition would mix sub-samples of one
// and two pixels at the 1.2 pixels per sub-sample a JPEG decoded at 1/8 scale typically gives, and
// the one-pixel ones alias like centre sampling. The arithmetic is exact: a pixel spans W units of
// an axis of W sub-samples, a sub-sample P units of a picture P pixels long, and the sums are
// integers.
//
// Along an axis where a sub-sample is smaller than a pixel, it takes the pixel under its centre,
// the one centre sampling reads. A picture sampled one pixel per sub-sample comes out unchanged.
//
// A picture decoded at a reduced scale (libjpeg's DCT scaling at n/8) arrives as ⌈size·n/8⌉
// pixels along each axis, pixel i standing for the picture's pixels [i·8/n, (i+1)·8/n), the
// last for what is left of them: fewer than the others where the size is not a multiple of
// 8/n. The sub-samples still divide the picture's own size, and each decoded pixel weighs what
// it stands for.
//
// Holds two rows of sums (the row being spread over the sub-samples, and the band of sub-sample
// rows that it and its neighbours fill), never the picture.
struct ScaledDecode {
    ImageSize picture;  // the picture's own size
    int eighths;        // 1 … 8
};

class AreaAccumulator {
  public:
    // What the sums hold for an output width, besides the output raster.
    static std::uint64_t HeldBytes(std::uint64_t outWidth);

    // A source of source.width × source.height pixels, both above 0, into outWidth × outHeight
    // sub-samples, both above 0. The caller has checked both sizes against the picture cap and
    // the budget; the output raster starts white. With `scaled`, the source is that picture
    // decoded at that scale; an axis on which a sub-sample would span less than one decoded
    // pixel is read as if the source were the picture.
    AreaAccumulator(ImageSize source, int outWidth, int outHeight,
                    std::optional<ScaledDecode> scaled = std::nullopt);

    // Row y of the source, source.width pixels. Rows come in increasing order; a row out of
    // order or outside the picture is ignored.
    void AddRow(std::uint32_t y, const Pixel* row);

    // How many rows of sub-samples, from the top, are final: no later row changes them. A consumer
    // may read those rows of Sampled() while rows still come (matching cells as the picture
    // streams in).
    std::uint64_t FinalRows() const { return finalRows_; }
    const Raster& Sampled() const { return out_; }

    // Writes the band in progress when the picture ended inside it (its average over the rows that
    // came), and gives the sub-samples. Sub-samples no row reached stay white.
    Raster Take();

  private:
    // One axis in integer units: a source pixel spans `pixel` units (the last one what is left
    // of `total`), a sub-sample `sub`, the whole axis `total` = sub-samples × sub.
    struct Axis {
        std::uint64_t pixels;
        std::uint64_t pixel;
        std::uint64_t sub;
        std::uint64_t total;

        static Axis Of(std::uint64_t pixels, std::uint64_t outs, std::uint64_t picture,
                       int eighths);
        bool Reduces() const { return sub >= pixel; }
        std::uint64_t Start(std::uint64_t i) const { return i * pixel; }
        std::uint64_t End(std::uint64_t i) const { return i + 1 >= pixels ? total : Start(i + 1); }
    };

    void SumColumns(const Pixel* row);
    void AddToBand(std::uint64_t weight);
    void FlushBand();
    void Emit(std::uint64_t outRow, const std::vector<std::uint64_t>& sums, std::uint64_t divisor);

    const LinearLight& light_;
    ImageSize source_;
    Raster out_;
    std::uint64_t outWidth_;
    std::uint64_t outHeight_;
    Axis across_;
    Axis down_;
    bool reduceX_;
    bool reduceY_;
    std::vector<std::uint64_t> rowSums_;  // r, g, b per output column
    std::vector<std::uint64_t> band_;
    std::uint64_t bandRow_ = 0;  // the output row band_ fills
    std::uint64_t bandEnd_;      // where it ends, in down_'s units
    std::uint64_t bandWeight_ = 0;
    std::uint64_t nextRow_ = 0;
    std::uint64_t finalRows_ = 0;
};

}  // namespace tessaro
