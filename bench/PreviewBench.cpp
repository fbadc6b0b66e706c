// Speed of the preview window's page on a 1000 × 625 photo-like picture, where almost every
// character is a run of its own: preparing the page for a new picture or mode, and painting a
// window's worth of it at 100 %, at half size, and fitted whole into the view. The same for a
// page of 1000 × 625 styled cells, each with colours of its own: sextants drawn as shapes, and
// ASCII from the font on each cell's background. Each paint must stay under 100 ms. Run from a
// Release build:
//   preview_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "PhotoLike.h"
#include "engine/Ramps.h"
#include "engine/Documents.h"
#include "ui/CharacterCanvas.h"
#include "ui/CharacterView.h"

namespace tessaro {
namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 625;
// The preview's view in a window of its usual size.
const QSize kViewport(700, 450);

const Raster& PhotoLike() {
    static const Raster picture = bench::PhotoLikeRaster(kWidth, kHeight);
    return picture;
}

using bench::MeasuredRamp;

// A new picture or mode: the page's lines from the engine, then glyphs and colours for painting.
void PreparePage(benchmark::State& state) {
    CharacterCanvas canvas;
    for (auto _ : state) {
        canvas.SetLines(ShowDocumentBody(PhotoLike(), MeasuredRamp(), DocumentMode::Characters));
        benchmark::DoNotOptimize(canvas.Rows());
    }
}
BENCHMARK(PreparePage)->Unit(benchmark::kMillisecond);

// Paints the canvas's view once a pass; range(0) is the zoom in percent, 0 for the page fitted
// into the view. Each pass scrolls on, so the painted rows change as they do while scrolling.
void PaintCanvas(benchmark::State& state, const CharacterCanvas& canvas) {
    const QSizeF page = canvas.PageSize();
    const double zoom = state.range(0) > 0 ? static_cast<double>(state.range(0)) / 100.0
                                           : std::max(CharacterView::kMinZoom,
                                                      std::min(kViewport.width() / page.width(),
                                                               kViewport.height() / page.height()));
    const QSize scaled = (page * zoom).toSize();
    const int scrollRange = std::max(0, scaled.height() - kViewport.height());
    QImage surface(kViewport, QImage::Format_ARGB32_Premultiplied);
    int top = 0;
    for (auto _ : state) {
        QPainter painter(&surface);
        canvas.Paint(painter, QPoint(0, top), kViewport, zoom);
        painter.end();
        top = scrollRange > 0 ? (top + 37) % scrollRange : 0;
        benchmark::DoNotOptimize(surface.constBits());
    }
    state.counters["zoom_percent"] = zoom * 100;
}

// One paint of the page's view.
void PaintView(benchmark::State& state) {
    CharacterCanvas canvas;
    canvas.SetLines(ShowDocumentBody(PhotoLike(), MeasuredRamp(), DocumentMode::Characters));
    PaintCanvas(state, canvas);
}
BENCHMARK(PaintView)->Arg(100)->Arg(50)->Arg(0)->Unit(benchmark::kMillisecond);

// A symbol style's page of the photo-like picture: every cell a symbol of its own with the
// picture's colour over a darker one: sextants, or ASCII characters.
CellGrid StyledCells(bool ascii) {
    const Raster& picture = PhotoLike();
    CellGrid cells(picture.Width(), picture.Height());
    std::uint32_t state = 99;
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            state = state * 1664525u + 1013904223u;
            const Pixel p = picture.At(x, y);
            const char32_t symbol = ascii ? static_cast<char32_t>(33 + (state >> 24) % 94)
                                          : U'\U0001FB00' + (state >> 24) % 60;
            cells.At(x, y) = {symbol, p, MakePixel(RedOf(p) / 3, GreenOf(p) / 3, BlueOf(p) / 3)};
        }
    }
    return cells;
}

// A new picture or style: the styled cells' colours, shapes and glyphs for painting.
void PrepareStyledPage(benchmark::State& state) {
    const CellGrid cells = StyledCells(state.range(0) != 0);
    CharacterCanvas canvas;
    for (auto _ : state) {
        canvas.SetCells(cells);
        benchmark::DoNotOptimize(canvas.Rows());
    }
}
BENCHMARK(PrepareStyledPage)->ArgName("ascii")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One paint of a styled page's view, as PaintView; range(1) as StyledCells.
void PaintStyledView(benchmark::State& state) {
    CharacterCanvas canvas;
    canvas.SetCells(StyledCells(state.range(1) != 0));
    PaintCanvas(state, canvas);
}
BENCHMARK(PaintStyledView)
    ->ArgNames({"zoom", "ascii"})
    ->ArgsProduct({{100, 50, 0}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessaro

int main(int argc, char** argv) {
    // Headless unless told otherwise.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
