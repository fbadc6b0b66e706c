/*
 * Shows a character canvas in a scrolling viewport and keeps three things in step: the page size,
 * the zoom and the scroll bars. The bar values are the only record of the scroll offset, and
 * painting hands them to the canvas together with the zoom. New content, a new zoom or a resize
 * therefore goes through UpdateScrollBars, which derives the bar ranges again.
 */
#include "ui/CharacterView.h"

#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace tessaro {
namespace {

// Qt reports wheel turns in eighths of a degree, and a common mouse wheel clicks every 15 degrees:
// 15 * 8 = 120.
constexpr int kWheelNotch = 120;

}  // namespace

CharacterView::CharacterView(QWidget* parent) : QAbstractScrollArea(parent) {
    viewport()->setAutoFillBackground(false);
    // Every pixel is painted; nothing needs erasing first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

void CharacterView::SetLines(const std::vector<ShownLine>& lines) {
    canvas_.SetLines(lines);
    UpdateScrollBars();
    viewport()->update();
}

void CharacterView::SetCells(const CellGrid& cells) {
    canvas_.SetCells(cells);
    UpdateScrollBars();
    viewport()->update();
}

void CharacterView::SetZoom(double zoom) {
    SetZoom(zoom, QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0));
}

void CharacterView::SetZoom(double zoom, QPointF anchor) {
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    // At a limit the clamped value equals the current one, so zooming in at 8.0 neither moves the
    // page nor emits zoomChanged.
    if (zoom == zoom_) return;
    // The page point under the anchor, in unscaled pixels, stays under it.
    const QPointF page((horizontalScrollBar()->value() + anchor.x()) / zoom_,
                       (verticalScrollBar()->value() + anchor.y()) / zoom_);
    zoom_ = zoom;
    // The ranges must grow first, because setValue cuts its argument to the current range. With
    // offset 100, anchor 50 and zoom 1 the page point is 150; at zoom 2 the new offset is 300 - 50
    // = 250.
    UpdateScrollBars();
    horizontalScrollBar()->setValue(static_cast<int>(std::lround(page.x() * zoom_ - anchor.x())));
    verticalScrollBar()->setValue(static_cast<int>(std::lround(page.y() * zoom_ - anchor.y())));
    viewport()->update();
    emit zoomChanged(zoom_);
}

void CharacterView::ZoomIn() {
    SetZoom(zoom_ * kZoomStep);
}

void CharacterView::ZoomOut() {
    SetZoom(zoom_ / kZoomStep);
}

void CharacterView::FitToWindow() {
    const QSizeF page = canvas_.PageSize();
    if (page.width() <= 0 || page.height() <= 0) return;
    // The scroll bars go once the page fits, so the whole viewport area counts.
    const QSize room = maximumViewportSize();
    const double fit = std::min(room.width() / page.width(), room.height() / page.height());
    SetZoom(fit);
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void CharacterView::UpdateScrollBars() {
    const QSizeF page = canvas_.PageSize() * zoom_;
    const QSize view = viewport()->size();
    const auto range = [](double pageExtent, int viewExtent) {
        // Rounding up keeps a partly filled last pixel reachable: a page 100.2 wide in a view of
        // 100 gets the range 0 to 1.
        return std::max(0, static_cast<int>(std::ceil(pageExtent)) - viewExtent);
    };
    horizontalScrollBar()->setRange(0, range(page.width(), view.width()));
    horizontalScrollBar()->setPageStep(std::max(1, view.width()));
    verticalScrollBar()->setRange(0, range(page.height(), view.height()));
    verticalScrollBar()->setPageStep(std::max(1, view.height()));
}

void CharacterView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    canvas_.Paint(painter, QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()),
                  viewport()->size(), zoom_);
}

void CharacterView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void CharacterView::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // Finer wheels send fractions of a notch: a delta of 60 gives 0.5, and two such steps multiply
    // to exactly one kZoomStep.
    const double notches = static_cast<double>(event->angleDelta().y()) / kWheelNotch;
    if (notches != 0) SetZoom(zoom_ * std::pow(kZoomStep, notches), event->position());
    event->accept();
}

void CharacterView::scrollContentsBy(int, int) {
    viewport()->update();
}

}  // namespace tessaro
