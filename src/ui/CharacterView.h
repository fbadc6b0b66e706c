#pragma once

#include <QAbstractScrollArea>
#include <QPointF>
#include <vector>

#include "engine/Engine.h"
#include "ui/CharacterCanvas.h"

namespace tessaro {

// A scrollable, zoomable view of a page's lines. Ctrl + wheel zooms about the mouse; every other
// zoom keeps the middle of the view in place.
class CharacterView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    static constexpr double kMinZoom = 0.05;
    static constexpr double kMaxZoom = 8.0;
    static constexpr double kZoomStep = 1.25;

    explicit CharacterView(QWidget* parent = nullptr);

    // Replaces the lines; the zoom and, as far as the new page allows, the scroll position stay.
    void SetLines(const std::vector<ShownLine>& lines);
    // The same for a page of styled cells.
    void SetCells(const CellGrid& cells);
    const CharacterCanvas& Canvas() const { return canvas_; }

    double Zoom() const { return zoom_; }
    // Limited to kMinZoom … kMaxZoom. `anchor` is the viewport point that keeps its place on
    // the page.
    void SetZoom(double zoom, QPointF anchor);
    void SetZoom(double zoom);
    void ZoomIn();
    void ZoomOut();
    // The largest zoom at which the whole page fits the view; nothing happens for an empty page.
    void FitToWindow();

  signals:
    void zoomChanged(double zoom);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    void UpdateScrollBars();

    CharacterCanvas canvas_;
    double zoom_ = 1.0;
};

}  // namespace tessaro
