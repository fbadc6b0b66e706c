#include "ui/CharacterCanvas.h"

#include <QBrush>
#include <QGlyphRun>
#include <QPainter>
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

}  // namespace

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
}

void CharacterCanvas::SetLines(const std::vector<ShownLine>& lines) {
    try {
        std::size_t total = 0;
        std::size_t widest = 0;
        for (const ShownLine& line : lines) {
            total += line.text.size();
            widest = std::max(widest, line.text.size());
        }
        // The colour image is one pixel per character and as large as the picture the lines
        // come from, which the picture-size cap bounds.
        QImage colours(static_cast<int>(widest), static_cast<int>(lines.size()),
                       QImage::Format_RGB32);
        if (colours.isNull() && widest > 0 && !lines.empty()) throw ResourceError();
        colours.fill(Qt::white);
        std::vector<quint32> glyphs;
        glyphs.reserve(total);
        std::vector<std::size_t> starts;
        std::vector<std::size_t> lengths;
        starts.reserve(lines.size());
        lengths.reserve(lines.size());
        for (std::size_t y = 0; y < lines.size(); ++y) {
            const ShownLine& line = lines[y];
            starts.push_back(glyphs.size());
            lengths.push_back(line.text.size());
            for (const char c : line.text) {
                glyphs.push_back(glyphOf_[static_cast<unsigned char>(c) & 0x7Fu]);
            }
            auto* row = reinterpret_cast<QRgb*>(colours.scanLine(static_cast<int>(y)));
            for (const ShownRun& run : line.runs) {
                std::fill_n(row + run.start, run.length, ToRgb(run.colour));
            }
        }
        std::vector<QPointF> positions(widest);
        for (std::size_t i = 0; i < widest; ++i) {
            positions[i] = QPointF(static_cast<double>(i) * cellWidth_, 0.0);
        }
        glyphs_ = std::move(glyphs);
        lineStarts_ = std::move(starts);
        lineLengths_ = std::move(lengths);
        positions_ = std::move(positions);
        colours_ = std::move(colours);
        columns_ = static_cast<int>(widest);
    } catch (const std::bad_alloc&) {
        throw ResourceError();
    }
}

void CharacterCanvas::Paint(QPainter& painter, QPoint origin, QSize size, double zoom) const {
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    if (columns_ == 0 || Rows() == 0 || zoom <= 0 || lineHeight_ <= 0 || cellWidth_ <= 0) return;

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
    painter.restore();
}

}  // namespace tessaro
