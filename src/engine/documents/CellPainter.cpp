/*
 * Turns lines of cells into RGB pixels and works out the geometry of the symbols it draws itself.
 * PaintLine settles each cell's two colours, asks InkOf for a mask of ink per pixel and blends the
 * foreground over the background by it. InkOf takes the mask from ShapeCoverage for geometric
 * symbols and from a TextFace for other characters, and keeps it by code, so a repeated glyph is
 * drawn once. ExtentOf stands apart: it checks a picture's size and uses no painter state.
 */
#include "engine/documents/CellPainter.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/Error.h"
#include "engine/PictureSize.h"

namespace tessaro {
namespace {

// Mixes the background towards the foreground by `ink` of 255 in sRGB codes, as the browsers
// blend a glyph's edge: ink 255 is exactly the foreground, 0 exactly the background.
std::uint8_t Blend(std::uint8_t background, std::uint8_t foreground, unsigned ink) {
    // The difference is signed, so a darker foreground lowers the sum. Adding 127 before the
    // division rounds to nearest: background 200, foreground 100 and ink 64 give 44600, and 44727
    // / 255 is 175.
    const int mixed = background * 255 + (foreground - background) * static_cast<int>(ink);
    return static_cast<std::uint8_t>((mixed + 127) / 255);
}

// Smoothing of a dot's edge: points per pixel across and down.
constexpr int kDotSamples = 4;

void FillRectangles(std::vector<std::uint8_t>& ink, const SymbolParts& shape,
                    const ExportCell& cell) {
    for (const PartRectangle& r : RectanglesOf(shape)) {
        const int left = PartEdge(cell.width, r.left, shape.columns);
        const int right = PartEdge(cell.width, r.right, shape.columns);
        const int top = PartEdge(cell.height, r.top, shape.rows);
        const int bottom = PartEdge(cell.height, r.bottom, shape.rows);
        for (int y = top; y < bottom; ++y)
            std::fill_n(ink.begin() + y * cell.width + left, right - left, shape.ink);
    }
}

void FillDots(std::vector<std::uint8_t>& ink, const SymbolParts& shape, const ExportCell& cell) {
    const double radius = DotRadius(cell, shape);
    for (const PartRectangle& dot : RectanglesOf(shape)) {
        // A dot is centred in its part, so only the rectangle's left and top count. The box around
        // the disc is rounded outwards and clipped to the cell, which keeps the writes below
        // inside ink.
        const double cx = (dot.left + 0.5) * cell.width / shape.columns;
        const double cy = (dot.top + 0.5) * cell.height / shape.rows;
        const int top = std::max(0, static_cast<int>(std::floor(cy - radius)));
        const int bottom = std::min(cell.height, static_cast<int>(std::ceil(cy + radius)));
        const int left = std::max(0, static_cast<int>(std::floor(cx - radius)));
        const int right = std::min(cell.width, static_cast<int>(std::ceil(cx + radius)));
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                int inside = 0;
                for (int sy = 0; sy < kDotSamples; ++sy) {
                    for (int sx = 0; sx < kDotSamples; ++sx) {
                        // The sample points lie at 1/8, 3/8, 5/8 and 7/8 of the pixel both ways; 8
                        // of the 16 inside the disc at ink 255 give 127.
                        const double dx = x + (sx + 0.5) / kDotSamples - cx;
                        const double dy = y + (sy + 0.5) / kDotSamples - cy;
                        inside += dx * dx + dy * dy <= radius * radius;
                    }
                }
                auto& texel = ink[static_cast<std::size_t>(y * cell.width + x)];
                // Where two discs reach the same pixel the larger value stays, so a later dot
                // cannot wipe out an earlier one's edge.
                texel = static_cast<std::uint8_t>(
                    std::max<int>(texel, inside * shape.ink / (kDotSamples * kDotSamples)));
            }
        }
    }
}

}  // namespace

PictureExtent ExtentOf(const CellLines& lines, const ExportCell& cell) {
    // Negative counts become 0, and the products are taken in 64 bits so that two large ints
    // cannot overflow before the check.
    const auto width = static_cast<std::uint64_t>(std::max(0, lines.Columns())) *
                       static_cast<std::uint64_t>(cell.width);
    const auto height = static_cast<std::uint64_t>(std::max(0, lines.Lines())) *
                        static_cast<std::uint64_t>(cell.height);
    // Each side alone within the cap too: a picture one pixel tall may not be 2^40 wide.
    if (width > kMaxPicturePixels || height > kMaxPicturePixels ||
        !PictureSizeAllowed(width, height))
        throw Error("Image too large to write", {ErrorReason::PictureTooLarge, {}, 0, {}});
    return {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

int PartEdge(int cellSize, int k, int parts) {
    // Rounds to nearest in whole numbers, halves upwards: 9 pixels in 2 parts have their edges at
    // 0, 5 and 9, so the parts are 5 and 4 pixels wide.
    return (2 * cellSize * k + parts) / (2 * parts);
}

double DotRadius(const ExportCell& cell, const SymbolParts& shape) {
    // The preview's dot: 5/16 of its part's width, the part being square on the page's cell. A
    // cell of another shape keeps the dot round and within its part both ways.
    const double across = static_cast<double>(cell.width) / shape.columns;
    const double down = static_cast<double>(cell.height) / shape.rows;
    // The smaller side decides: a cell of 8 by 16 pixels with 2 by 4 parts has parts of 4 by 4 and
    // a radius of 1.25.
    return 5.0 / 16.0 * std::min(across, down);
}

std::vector<std::uint8_t> ShapeCoverage(char32_t code, const ExportCell& cell) {
    const std::optional<SymbolParts> shape = code < 128 ? std::nullopt : SymbolPartsOf(code);
    if (!shape) return {};
    std::vector<std::uint8_t> ink(
        static_cast<std::size_t>(cell.width) * static_cast<std::size_t>(cell.height), 0);
    if (shape->stroke == PartStroke::Dot) {
        FillDots(ink, *shape, cell);
    } else {
        FillRectangles(ink, *shape, cell);
    }
    return ink;
}

CellPainter::CellPainter(const PicturePage& page)
    : page_(page), defaults_(DefaultColoursOn(page.backdrop)) {}

const std::vector<std::uint8_t>* CellPainter::InkOf(char32_t code) {
    if (code == U' ') return nullptr;
    // The pointer handed out stays good while later characters are added, since an unordered_map
    // does not move its elements when it rehashes.
    if (const auto found = ink_.find(code); found != ink_.end()) return &found->second;
    std::vector<std::uint8_t> ink = ShapeCoverage(code, page_.cell);
    if (ink.empty()) {
        if (!text_) text_ = std::make_unique<TextFace>(page_.textFont, page_.cell);
        ink = text_->Coverage(code);
    }
    // A picture holds few distinct characters; a page of every code point would still keep
    // this to the cells of those it shows.
    return &ink_.emplace(code, std::move(ink)).first->second;
}

void CellPainter::PaintLine(const Cell* cells, std::size_t columns, std::uint8_t* rows,
                            std::size_t stride) {
    const auto width = static_cast<std::size_t>(page_.cell.width);
    for (std::size_t c = 0; c < columns; ++c) {
        const Cell& cell = cells[c];
        const Pixel fg = cell.foregroundSet ? cell.foreground : defaults_.ink;
        const Pixel bg = cell.backgroundSet ? cell.background : defaults_.background;
        const std::vector<std::uint8_t>* ink = InkOf(cell.glyph);
        for (int y = 0; y < page_.cell.height; ++y) {
            std::uint8_t* out = rows + static_cast<std::size_t>(y) * stride + c * width * 3;
            const std::uint8_t* cover =
                ink ? ink->data() + static_cast<std::size_t>(y) * width : nullptr;
            for (std::size_t x = 0; x < width; ++x, out += 3) {
                // Without a mask the ink is 0, and Blend then gives exactly the background.
                const unsigned k = cover ? cover[x] : 0u;
                out[0] = Blend(RedOf(bg), RedOf(fg), k);
                out[1] = Blend(GreenOf(bg), GreenOf(fg), k);
                out[2] = Blend(BlueOf(bg), BlueOf(fg), k);
            }
        }
    }
}

}  // namespace tessaro
