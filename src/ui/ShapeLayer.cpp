/*
 * Turns a grid of character cells into colours and shapes, and paints them into an image at any
 * zoom. Set does the work for each cell once: its two colours, the shape of its symbol and one
 * mean colour. Render then only samples these, taking the shapes when cells are large enough on
 * screen and the mean colours when they are small. Set must have run for there to be anything but
 * white.
 */
#include "ui/ShapeLayer.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <unordered_map>

#include "base/Error.h"

namespace tessaro {
namespace {

QRgb ToRgb(Pixel p) {
    return qRgb(RedOf(p), GreenOf(p), BlueOf(p));
}

// Mixes each channel by cover, where 0 gives under and 255 gives over. Adding 127 rounds to the
// nearest value: from 0 to 10 at cover 200 is 2000 / 255 = 7.8, and 2127 / 255 gives 8 instead of
// 7.
QRgb Blend(QRgb under, QRgb over, int cover) {
    const auto mix = [cover](int a, int b) { return (a * (255 - cover) + b * cover + 127) / 255; };
    return qRgb(mix(qRed(under), qRed(over)), mix(qGreen(under), qGreen(over)),
                mix(qBlue(under), qBlue(over)));
}

// Where one sample along an axis falls: the cell (-1 outside the page) and the texel in it.
struct AxisSample {
    int cell;
    int texel;
};

// Samples sit in the middle of equal parts of each pixel. With origin 0, step 10, two samples a
// pixel and cells 8 wide, the first pixel's samples lie at 2.5 and 7.5, both in cell 0; with 8
// texels they hit texels 2 and 7. The next pixel's lie at 12.5 and 17.5, in cells 1 and 2.
std::vector<AxisSample> AxisSamples(int pixels, int perPixel, double origin, double step,
                                    double cellSize, int cells, int texels) {
    std::vector<AxisSample> samples(static_cast<std::size_t>(pixels) *
                                    static_cast<std::size_t>(perPixel));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double position = origin + (static_cast<double>(i) + 0.5) / perPixel * step;
        const double f = position / cellSize;
        // floor keeps positions just before the page negative; a plain cast would turn -0.3 into
        // cell 0.
        const double whole = std::floor(f);
        if (whole < 0 || whole >= cells) {
            samples[i] = {-1, 0};
            continue;
        }
        const int texel = static_cast<int>((f - whole) * texels);
        samples[i] = {static_cast<int>(whole), std::clamp(texel, 0, texels - 1)};
    }
    return samples;
}

}  // namespace

void ShapeLayer::Clear() {
    *this = ShapeLayer();
}

// Everything is built in local vectors and moved into the members at the end, so running out of
// memory leaves the previous content whole.
void ShapeLayer::Set(const CellGrid& cells, const AsciiInk& asciiInk) {
    try {
        const std::size_t count =
            static_cast<std::size_t>(cells.Columns()) * static_cast<std::size_t>(cells.Lines());
        std::vector<QRgb> backgrounds(count), foregrounds(count), means(count);
        std::vector<std::uint16_t> shapeOf(count, kNoShape);
        std::vector<SymbolShape> shapes;
        // A picture uses few distinct symbols (at most a few hundred), each shaped once.
        std::unordered_map<char32_t, std::uint16_t> known;
        std::size_t i = 0;
        for (int row = 0; row < cells.Lines(); ++row) {
            for (int column = 0; column < cells.Columns(); ++column, ++i) {
                const Cell& cell = cells.At(column, row);
                backgrounds[i] = ToRgb(PaintedBackground(cell));
                foregrounds[i] = ToRgb(PaintedForeground(cell));
                // ASCII, the whole of a plain page, has no shapes: no look-up needed.
                std::uint16_t shape = kNoShape;
                if (cell.glyph >= 128) {
                    auto found = known.find(cell.glyph);
                    if (found == known.end()) {
                        std::optional<SymbolShape> made = ShapeOfSymbol(cell.glyph);
                        // A symbol without a shape is remembered as kNoShape, so it is not asked
                        // for again at its next cell.
                        std::uint16_t index = kNoShape;
                        if (made) {
                            index = static_cast<std::uint16_t>(shapes.size());
                            shapes.push_back(*made);
                        }
                        found = known.emplace(cell.glyph, index).first;
                    }
                    shape = found->second;
                }
                shapeOf[i] = shape;
                // The mean colour needs the share of the cell that is inked: from the shape if
                // there is one, from the caller's table for ASCII, and otherwise 0, which leaves
                // the plain background.
                const std::uint8_t ink = shape != kNoShape   ? shapes[shape].meanCover
                                         : cell.glyph < 128 ? asciiInk[cell.glyph]
                                                             : std::uint8_t{0};
                means[i] = Blend(backgrounds[i], foregrounds[i], ink);
            }
        }
        columns_ = cells.Columns();
        rows_ = cells.Lines();
        backgrounds_ = std::move(backgrounds);
        foregrounds_ = std::move(foregrounds);
        means_ = std::move(means);
        shapeOf_ = std::move(shapeOf);
        shapes_ = std::move(shapes);
    } catch (const std::bad_alloc&) {
        throw ResourceError();
    }
}

// A cell without a shape gives its background alone, so ASCII characters do not appear in the
// detailed picture. texel counts row by row through the shape.
QRgb ShapeLayer::Detailed(std::size_t cell, int texel) const {
    const std::uint16_t shape = shapeOf_[cell];
    if (shape == kNoShape) return backgrounds_[cell];
    return Blend(backgrounds_[cell], foregrounds_[cell],
                 shapes_[shape].texels[static_cast<std::size_t>(texel)]);
}

// step is the page distance one target pixel covers, and left and top are the page position of the
// target's corner. Rows are written as QRgb, so target must have a 32-bit format.
void ShapeLayer::Render(QImage& target, double left, double top, double step, double cellWidth,
                        double lineHeight) const {
    target.fill(Qt::white);
    if (columns_ == 0 || rows_ == 0 || cellWidth <= 0 || lineHeight <= 0 || step <= 0) return;
    // Two device pixels a cell show its shape; below that, up to 4 × 4 samples a pixel blend the
    // cells' mean colours, so a page fitted small shows its picture instead of noise.
    const double smallest = std::min(cellWidth, lineHeight) / step;
    const bool detailed = ShowsDetail(step, cellWidth, lineHeight);
    // Cells 8 wide and 16 high at step 8 are one pixel wide, so n is 2. At step 32 they are a
    // quarter of a pixel wide, which asks for 8 and is capped at 4.
    const int n = detailed ? 1 : std::min(4, static_cast<int>(std::ceil(2 / smallest)));
    // Columns and rows are worked out once for each axis, so the pixel loop only combines two
    // table entries.
    const std::vector<AxisSample> xs =
        AxisSamples(target.width(), n, left, step, cellWidth, columns_, kShapeColumns);
    const std::vector<AxisSample> ys =
        AxisSamples(target.height(), n, top, step, lineHeight, rows_, kShapeRows);
    const auto sample = [&](const AxisSample& x, const AxisSample& y) -> QRgb {
        // Samples beyond the page count as white, so a pixel across its edge blends into the
        // surroundings.
        if (x.cell < 0 || y.cell < 0) return qRgb(255, 255, 255);
        const std::size_t cell = Index(x.cell, y.cell);
        return detailed ? Detailed(cell, y.texel * kShapeColumns + x.texel) : means_[cell];
    };
    const int samples = n * n;
    for (int py = 0; py < target.height(); ++py) {
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(py));
        const AxisSample* row = ys.data() + static_cast<std::size_t>(py) * n;
        for (int px = 0; px < target.width(); ++px) {
            const AxisSample* column = xs.data() + static_cast<std::size_t>(px) * n;
            if (n == 1) {
                out[px] = sample(column[0], row[0]);
                continue;
            }
            int r = 0, g = 0, b = 0;
            for (int sy = 0; sy < n; ++sy) {
                for (int sx = 0; sx < n; ++sx) {
                    const QRgb c = sample(column[sx], row[sy]);
                    r += qRed(c);
                    g += qGreen(c);
                    b += qBlue(c);
                }
            }
            out[px] = qRgb(r / samples, g / samples, b / samples);
        }
    }
}

}  // namespace tessaro
