#include "ui/CharacterCanvas.h"

#include <QBrush>
#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QString>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <new>

#include "base/Error.h"

namespace tessaro {
namespace {

constexpr int kBrowserMonospacePixels = 13;

QRgb ToRgb(Pixel p) {
    return qRgb(RedOf(p), GreenOf(p), BlueOf(p));
}

// The colour image is one pixel per character and as large as the picture the lines come from,
// which the picture-size cap bounds.
QImage ColourImage(std::size_t columns, std::size_t rows) {
    QImage colours(static_cast<int>(columns), static_cast<int>(rows), QImage::Format_RGB32);
    if (colours.isNull() && columns > 0 && rows > 0) throw ResourceError();
    colours.fill(Qt::white);
    return colours;
}

}  // namespace

// Everything a new page needs, made before anything shown changes.
struct CharacterCanvas::Prepared {
    std::vector<quint32> glyphs;
    std::vector<std::size_t> starts;
    std::vector<std::size_t> lengths;
    QImage colours;
    std::size_t widest = 0;
    bool hasText = false;
};

QFont PageFont() {
    QFont font(QStringLiteral("monospace"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(kBrowserMonospacePixels);
    return font;
}

CharacterCanvas::CharacterCanvas(const QFont& font) : font_(QRawFont::fromFont(font)) {
    // Browsers give a line the font's own spacing: ascent, descent and line gap.
    ascent_ = font_.ascent();
    lineHeight_ = font_.ascent() + font_.descent() + font_.leading();
    QString ascii;
    for (int c = 0; c < 128; ++c) ascii += QChar(c >= 32 && c < 127 ? c : ' ');
    const QList<quint32> indexes = font_.glyphIndexesForString(ascii);
    for (int c = 0; c < 128 && c < indexes.size(); ++c) {
        glyphOf_[static_cast<std::size_t>(c)] = indexes[c];
    }
    const QList<QPointF> advances =
        font_.advancesForGlyphIndexes(QList<quint32>{glyphOf_[static_cast<std::size_t>('M')]});
    cellWidth_ = advances.isEmpty() ? 0.0 : advances.first().x();
    MeasureAsciiInk();
}

void CharacterCanvas::MeasureAsciiInk() {
    // Each glyph drawn four times its size in its cell, its ink summed: what the cell's colours
    // blend by when the cell is too small to show the glyph.
    constexpr int kScale = 4;
    const QSize cell(static_cast<int>(std::ceil(cellWidth_ * kScale)),
                     static_cast<int>(std::ceil(lineHeight_ * kScale)));
    if (cell.isEmpty()) return;
    QImage image(cell, QImage::Format_Alpha8);
    for (int c = 33; c < 127; ++c) {
        image.fill(0);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(kScale, kScale);
            painter.translate(0, ascent_);
            painter.fillPath(font_.pathForGlyph(glyphOf_[static_cast<std::size_t>(c)]), Qt::black);
        }
        std::uint64_t ink = 0;
        for (int y = 0; y < image.height(); ++y) {
            const uchar* row = image.constScanLine(y);
            for (int x = 0; x < image.width(); ++x) ink += row[x];
        }
        const std::uint64_t area = static_cast<std::uint64_t>(cell.width()) * cell.height();
        asciiInk_[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(ink / area);
    }
}

void CharacterCanvas::SetLines(const std::vector<ShownLine>& lines) {
    try {
        Prepared page;
        std::size_t total = 0;
        for (const ShownLine& line : lines) {
            total += line.text.size();
            page.widest = std::max(page.widest, line.text.size());
        }
        page.colours = ColourImage(page.widest, lines.size());
        page.glyphs.reserve(total);
        page.starts.reserve(lines.size());
        page.lengths.reserve(lines.size());
        for (std::size_t y = 0; y < lines.size(); ++y) {
            const ShownLine& line = lines[y];
            page.starts.push_back(page.glyphs.size());
            page.lengths.push_back(line.text.size());
            for (const char c : line.text) {
                page.glyphs.push_back(glyphOf_[static_cast<unsigned char>(c) & 0x7Fu]);
            }
            auto* row = reinterpret_cast<QRgb*>(page.colours.scanLine(static_cast<int>(y)));
            for (const ShownRun& run : line.runs) {
                std::fill_n(row + run.start, run.length, ToRgb(run.colour));
            }
        }
        page.hasText = total > 0;
        // The same page as cells on white, for the layer that paints it where glyphs are too
        // small to draw.
        CellGrid cells(static_cast<int>(page.widest), static_cast<int>(lines.size()));
        for (std::size_t y = 0; y < lines.size(); ++y) {
            const auto* colours =
                reinterpret_cast<const QRgb*>(page.colours.constScanLine(static_cast<int>(y)));
            const std::string& text = lines[y].text;
            for (std::size_t x = 0; x < text.size(); ++x) {
                const QRgb c = colours[x];
                cells.At(static_cast<int>(x), static_cast<int>(y)) = {
                    static_cast<unsigned char>(text[x]) & 0x7Fu,
                    MakePixel(static_cast<std::uint8_t>(qRed(c)),
                              static_cast<std::uint8_t>(qGreen(c)),
                              static_cast<std::uint8_t>(qBlue(c))),
                    kWhite, true, false};
            }
        }
        ShapeLayer shapes;
        shapes.Set(cells, asciiInk_);
        Take(std::move(page));
        shapes_ = std::move(shapes);
        styled_ = false;
    } catch (const std::bad_alloc&) {
        throw ResourceError();
    }
}

void CharacterCanvas::SetCells(const CellGrid& cells) {
    try {
        Prepared page;
        const auto columns = static_cast<std::size_t>(cells.Columns());
        const auto rows = static_cast<std::size_t>(cells.Lines());
        page.widest = columns;
        page.colours = ColourImage(columns, rows);
        page.glyphs.reserve(columns * rows);
        ShapeLayer shapes;
        shapes.Set(cells, asciiInk_);
        const quint32 blank = glyphOf_[' '];
        for (int y = 0; y < cells.Lines(); ++y) {
            page.starts.push_back(page.glyphs.size());
            page.lengths.push_back(columns);
            auto* row = reinterpret_cast<QRgb*>(page.colours.scanLine(y));
            for (int x = 0; x < cells.Columns(); ++x) {
                const Cell& cell = cells.At(x, y);
                row[x] = ToRgb(PaintedForeground(cell));
                // A shape is the layer's to draw; every other symbol comes from the font.
                const quint32 glyph = shapes.DrawsShape(x, y) ? blank : GlyphOf(cell.glyph);
                page.hasText = page.hasText || glyph != blank;
                page.glyphs.push_back(glyph);
            }
        }
        Take(std::move(page));
        shapes_ = std::move(shapes);
        styled_ = true;
    } catch (const std::bad_alloc&) {
        throw ResourceError();
    }
}

void CharacterCanvas::Take(Prepared&& page) {
    std::vector<QPointF> positions(page.widest);
    for (std::size_t i = 0; i < page.widest; ++i) {
        positions[i] = QPointF(static_cast<double>(i) * cellWidth_, 0.0);
    }
    glyphs_ = std::move(page.glyphs);
    lineStarts_ = std::move(page.starts);
    lineLengths_ = std::move(page.lengths);
    positions_ = std::move(positions);
    colours_ = std::move(page.colours);
    columns_ = static_cast<int>(page.widest);
    hasText_ = page.hasText;
}

quint32 CharacterCanvas::GlyphOf(char32_t symbol) {
    if (symbol < 128) return glyphOf_[symbol];
    const auto found = otherGlyphs_.find(symbol);
    if (found != otherGlyphs_.end()) return found->second;
    const QList<quint32> indexes = font_.glyphIndexesForString(QString::fromUcs4(&symbol, 1));
    const quint32 glyph = indexes.isEmpty() ? glyphOf_[' '] : indexes.first();
    otherGlyphs_.emplace(symbol, glyph);
    return glyph;
}

void CharacterCanvas::Paint(QPainter& painter, QPoint origin, QSize size, double zoom) const {
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Glyphs too small to make out are drawn as their cells' blended colours: a page fitted small
    // costs no more than a close-up.
    const bool detail =
        zoom > 0 && ShapeLayer::ShowsDetail(1.0 / (zoom * ratio), cellWidth_, lineHeight_);
    if ((!styled_ && detail) || zoom <= 0) {
        painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    } else {
        // The layer is worked out in device pixels, so it stays sharp on a high-density screen.
        QImage layer((QSizeF(size) * ratio).toSize(), QImage::Format_RGB32);
        if (layer.isNull()) {
            // No memory for this paint: a white page, and the next paint tries again.
            painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
            return;
        }
        const double step = 1.0 / (zoom * ratio);
        shapes_.Render(layer, origin.x() / zoom, origin.y() / zoom, step, cellWidth_, lineHeight_);
        layer.setDevicePixelRatio(ratio);
        painter.drawImage(QPoint(0, 0), layer);
    }
    if (!hasText_ || columns_ == 0 || Rows() == 0 || zoom <= 0 || lineHeight_ <= 0 ||
        cellWidth_ <= 0) {
        return;
    }
    if (!detail) return;

    // The visible part of the page in unscaled pixels, widened to whole cells.
    const double left = origin.x() / zoom;
    const double top = origin.y() / zoom;
    const double right = (origin.x() + size.width()) / zoom;
    const double bottom = (origin.y() + size.height()) / zoom;
    const int firstRow = std::max(0, static_cast<int>(std::floor(top / lineHeight_)));
    const int lastRow = std::min(Rows() - 1, static_cast<int>(std::floor(bottom / lineHeight_)));
    // One cell more on each side: a glyph may reach a little beyond its own cell.
    const int firstColumn = std::max(0, static_cast<int>(std::floor(left / cellWidth_)) - 1);
    const int endColumn = std::min(columns_, static_cast<int>(std::ceil(right / cellWidth_)) + 1);
    if (firstRow > lastRow || firstColumn >= endColumn) return;

    painter.save();
    painter.translate(-origin);
    painter.scale(zoom, zoom);
    PaintGlyphs(painter, firstRow, lastRow, firstColumn, endColumn);
    painter.restore();
}

void CharacterCanvas::PaintGlyphs(QPainter& painter, int firstRow, int lastRow, int firstColumn,
                                  int endColumn) const {
    // Each character cell takes its colour from one pixel of the colour image: the pen's texture
    // is that image stretched cell by cell, without smoothing.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    QBrush brush(colours_);
    brush.setTransform(QTransform::fromScale(cellWidth_, lineHeight_));
    painter.setPen(QPen(brush, 0));

    QGlyphRun run;
    run.setRawFont(font_);
    for (int y = firstRow; y <= lastRow; ++y) {
        const std::size_t length = lineLengths_[static_cast<std::size_t>(y)];
        const auto begin = static_cast<std::size_t>(firstColumn);
        const std::size_t end = std::min(length, static_cast<std::size_t>(endColumn));
        if (begin >= end) continue;
        run.setRawData(glyphs_.data() + lineStarts_[static_cast<std::size_t>(y)] + begin,
                       positions_.data() + begin, static_cast<int>(end - begin));
        painter.drawGlyphRun(QPointF(0.0, y * lineHeight_ + ascent_), run);
    }
}

}  // namespace tessaro
