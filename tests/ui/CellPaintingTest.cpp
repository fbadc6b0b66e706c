// A page of styled cells painted as a browser shows it: each cell's background, geometric symbols
// as shapes in the foreground wherever they fall in the cell, ASCII from the font, and a page
// fitted small still showing its colours instead of noise.

#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QTest>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/symbols/SymbolSet.h"
#include "ui/CharacterCanvas.h"
#include "ui/SymbolShapes.h"

using namespace tessaro;

namespace {

constexpr Pixel kRed = MakePixel(255, 0, 0);
constexpr Pixel kBlue = MakePixel(0, 0, 255);
constexpr QRgb kRedRgb = 0xFFFF0000u;
constexpr QRgb kBlueRgb = 0xFF0000FFu;

// The canvas painted whole at `zoom` onto a black surface, so anything left unpainted shows.
QImage Painted(const CharacterCanvas& canvas, double zoom) {
    const QSize size = (canvas.PageSize() * zoom).toSize();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    canvas.Paint(painter, QPoint(0, 0), size, zoom);
    return image;
}

Cell TwoColoured(char32_t symbol, Pixel foreground, Pixel background) {
    return {symbol, foreground, background, true, true};
}

CellGrid OneCell(char32_t symbol) {
    CellGrid cells(1, 1);
    cells.At(0, 0) = TwoColoured(symbol, kRed, kBlue);
    return cells;
}

}  // namespace

class CellPaintingTest : public QObject {
    Q_OBJECT

  private slots:
    // Where in the cell (in fractions of its width and height) the symbol inks, and where not.
    void shapesFallWhereTheCodePointSays_data() {
        QTest::addColumn<uint>("symbol");
        QTest::addColumn<QPointF>("where");
        QTest::addColumn<bool>("inked");
        const struct {
            const char* name;
            char32_t symbol;
            QPointF where;
            bool inked;
        } rows[] = {
            {"space", U' ', {0.5, 0.5}, false},
            {"full block", U'\u2588', {0.5, 0.5}, true},
            {"upper half, top", U'\u2580', {0.5, 0.25}, true},
            {"upper half, bottom", U'\u2580', {0.5, 0.75}, false},
            {"left half, left", U'\u258C', {0.25, 0.5}, true},
            {"left half, right", U'\u258C', {0.75, 0.5}, false},
            {"lower eighth, foot", U'\u2581', {0.5, 0.97}, true},
            {"lower eighth, above", U'\u2581', {0.5, 0.8}, false},
            {"left eighth, edge", U'\u258F', {0.05, 0.5}, true},
            {"left eighth, beside", U'\u258F', {0.25, 0.5}, false},
            {"quadrants UR+LL, upper right", U'\u259E', {0.75, 0.25}, true},
            {"quadrants UR+LL, upper left", U'\u259E', {0.25, 0.25}, false},
            {"quadrants UR+LL, lower left", U'\u259E', {0.25, 0.75}, true},
            // The first sextant is the upper left third of the left column.
            {"sextant 1, its place", U'\U0001FB00', {0.25, 0.15}, true},
            {"sextant 1, beside", U'\U0001FB00', {0.75, 0.15}, false},
            {"sextant 1, below", U'\U0001FB00', {0.25, 0.5}, false},
            // U+1FB13 is pattern 20 (middle and lower left); U+1FB14 follows the left column,
            // which has no sextant of its own, as pattern 22 (upper right, middle and lower left).
            {"sextant 20, middle left", U'\U0001FB13', {0.25, 0.5}, true},
            {"sextant 20, upper left", U'\U0001FB13', {0.25, 0.15}, false},
            {"sextant 22, upper right", U'\U0001FB14', {0.75, 0.15}, true},
            {"sextant 22, upper left", U'\U0001FB14', {0.25, 0.15}, false},
            {"sextant 22, lower left", U'\U0001FB14', {0.25, 0.85}, true},
            {"last sextant, upper left empty", U'\U0001FB3B', {0.25, 0.15}, false},
            {"last sextant, lower right", U'\U0001FB3B', {0.75, 0.85}, true},
            {"upper quarter, top", U'\U0001FB82', {0.5, 0.1}, true},
            {"upper quarter, below", U'\U0001FB82', {0.5, 0.4}, false},
            {"braille dot 1", U'\u2801', {0.25, 0.125}, true},
            {"braille dot 1, dot 4's place", U'\u2801', {0.75, 0.125}, false},
            {"braille dot 8", U'\u2880', {0.75, 0.875}, true},
            {"all braille dots, between the columns", U'\u28FF', {0.5, 0.5}, false},
        };
        for (const auto& row : rows) {
            QTest::newRow(row.name) << uint(row.symbol) << row.where << row.inked;
        }
    }

    void shapesFallWhereTheCodePointSays() {
        QFETCH(uint, symbol);
        QFETCH(QPointF, where);
        QFETCH(bool, inked);
        CharacterCanvas canvas;
        canvas.SetCells(OneCell(char32_t(symbol)));
        QVERIFY(canvas.Styled());
        constexpr double kZoom = 8;
        const QImage image = Painted(canvas, kZoom);
        const QPoint at(int(where.x() * canvas.CellWidth() * kZoom),
                        int(where.y() * canvas.LineHeight() * kZoom));
        QCOMPARE(image.pixel(at), inked ? kRedRgb : kBlueRgb);
    }

    // The preview draws each symbol of the mosaic sets exactly as the engine matched it: each
    // sub-sample of the engine's mask is a 4 x 4 patch of texels, wholly inked where the mask
    // inks it and wholly empty elsewhere. (The space is the page font's to draw.)
    void everyMosaicSymbolIsDrawnAsTheEngineMatchesIt_data() {
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("drawn");
        QTest::newRow("sextants") << int(SymbolSetName::Sextant) << 63;
        QTest::newRow("octants") << int(SymbolSetName::Octant) << 255;
    }

    void everyMosaicSymbolIsDrawnAsTheEngineMatchesIt() {
        QFETCH(int, set);
        QFETCH(int, drawn);
        static_assert(kShapeColumns % kSymbolGrid.x == 0 && kShapeRows % kSymbolGrid.y == 0);
        constexpr int kAcross = kShapeColumns / kSymbolGrid.x;
        constexpr int kDown = kShapeRows / kSymbolGrid.y;
        const SymbolTable table = BuildSymbolTable({static_cast<SymbolSetName>(set)}, nullptr);
        int symbols = 0;
        for (const Symbol& symbol : table.symbols) {
            if (symbol.code == U' ') continue;
            ++symbols;
            const std::optional<SymbolShape> shape = ShapeOfSymbol(symbol.code);
            QVERIFY(shape.has_value());
            int wrong = -1;  // the first texel that differs
            for (int t = 0; t < kShapeColumns * kShapeRows && wrong < 0; ++t) {
                const bool inked =
                    symbol.mask.Test(t % kShapeColumns / kAcross, t / kShapeColumns / kDown);
                if (shape->texels[static_cast<std::size_t>(t)] != (inked ? 255 : 0)) wrong = t;
            }
            QVERIFY2(wrong < 0, qPrintable(QStringLiteral("U+%1 texel (%2, %3)")
                                               .arg(uint(symbol.code), 0, 16)
                                               .arg(wrong % kShapeColumns)
                                               .arg(wrong / kShapeColumns)));
        }
        QCOMPARE(symbols, drawn);
    }

    // ASCII comes from the font: the cell is its background with the glyph's ink in the
    // foreground, only blends of the two, never the page's white.
    void asciiIsAGlyphOnTheCellsBackground() {
        CharacterCanvas canvas;
        canvas.SetCells(OneCell(U'M'));
        constexpr double kZoom = 4;
        const QImage image = Painted(canvas, kZoom);
        // Whole pixels of the cell: the surface rounds the page's size up.
        const QSize cell = (canvas.PageSize() * kZoom).toSize() - QSize(1, 1);
        int ink = 0;
        for (int y = 0; y < cell.height(); ++y) {
            for (int x = 0; x < cell.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                QVERIFY2(qGreen(c) == 0 && qRed(c) + qBlue(c) >= 250,
                         qPrintable(QString::number(c, 16)));
                ink += qRed(c) > 200;
            }
        }
        QVERIFY(ink > 20);
        QCOMPARE(image.pixel(0, 0), kBlueRgb);
    }

    // Each cell keeps its own colours: a row of cells in different colours shows each in its
    // place.
    void eachCellHasItsOwnColours() {
        CellGrid cells(3, 2);
        const Pixel colours[3] = {MakePixel(10, 200, 30), MakePixel(250, 250, 0), kRed};
        for (int x = 0; x < 3; ++x) {
            cells.At(x, 0) = TwoColoured(U'\u2588', colours[x], kBlue);
            cells.At(x, 1) = TwoColoured(U' ', kBlue, colours[x]);
        }
        CharacterCanvas canvas;
        canvas.SetCells(cells);
        QCOMPARE(canvas.Columns(), 3);
        QCOMPARE(canvas.Rows(), 2);
        constexpr double kZoom = 4;
        const QImage image = Painted(canvas, kZoom);
        for (int x = 0; x < 3; ++x) {
            const QRgb expected = qRgb(RedOf(colours[x]), GreenOf(colours[x]), BlueOf(colours[x]));
            for (int y = 0; y < 2; ++y) {
                const QPoint centre(int((x + 0.5) * canvas.CellWidth() * kZoom),
                                    int((y + 0.5) * canvas.LineHeight() * kZoom));
                QCOMPARE(image.pixel(centre), expected);
            }
        }
    }

    // Fitted far smaller than a pixel a cell, red ink over blue shows as their blend by the
    // symbol's ink, evenly, not as stripes of whichever part a pixel happened to hit; an ASCII
    // glyph too small to draw blends in the same way. Beyond the page it is white.
    void cellsSmallerThanAPixelBlendTheirColours_data() {
        QTest::addColumn<uint>("symbol");
        QTest::addColumn<int>("lowestRed");
        QTest::addColumn<int>("highestRed");
        QTest::newRow("upper half block") << uint(U'\u2580') << 116 << 140;
        QTest::newRow("full block") << uint(U'\u2588') << 255 << 255;
        QTest::newRow("space") << uint(U' ') << 0 << 0;
        QTest::newRow("ASCII M") << uint(U'M') << 30 << 200;
    }

    void cellsSmallerThanAPixelBlendTheirColours() {
        QFETCH(uint, symbol);
        QFETCH(int, lowestRed);
        QFETCH(int, highestRed);
        CellGrid cells(400, 300);
        for (int y = 0; y < cells.Lines(); ++y) {
            for (int x = 0; x < cells.Columns(); ++x) {
                cells.At(x, y) = TwoColoured(char32_t(symbol), kRed, kBlue);
            }
        }
        CharacterCanvas canvas;
        canvas.SetCells(cells);
        const double zoom = 0.1;
        const QSize page = (canvas.PageSize() * zoom).toSize();
        QImage image(page + QSize(10, 10), QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            QPainter painter(&image);
            canvas.Paint(painter, QPoint(0, 0), image.size(), zoom);
        }
        const QRgb first = image.pixel(0, 0);
        for (int y = 0; y < page.height() - 1; ++y) {
            for (int x = 0; x < page.width() - 1; ++x) {
                const QRgb c = image.pixel(x, y);
                QVERIFY2(qRed(c) >= lowestRed && qRed(c) <= highestRed &&
                             qAbs(qRed(c) + qBlue(c) - 255) <= 1 && qGreen(c) == 0 &&
                             qAbs(qRed(c) - qRed(first)) <= 2,
                         qPrintable(QStringLiteral("%1,%2: %3").arg(x).arg(y).arg(c, 0, 16)));
            }
        }
        QCOMPARE(image.pixel(image.width() - 1, image.height() - 1), qRgb(255, 255, 255));
    }

    // A page of lines after a page of cells paints on white again, with no cell colour left.
    void linesAfterCellsAreOnWhite() {
        CharacterCanvas canvas;
        canvas.SetCells(OneCell(U'\u2588'));
        canvas.SetLines({ShownLine{" ", {ShownRun{0, 1, kRed}}}});
        QVERIFY(!canvas.Styled());
        const QImage image = Painted(canvas, 4);
        QCOMPARE(image.pixel(image.width() / 2, image.height() / 2), qRgb(255, 255, 255));
    }

    // A plain page fitted far smaller than a pixel a character shows each character's colour
    // blended with the white by its glyph's ink, evenly, as the styled pages do.
    void linesSmallerThanAPixelBlendWithTheWhite() {
        const std::vector<ShownLine> lines(
            300, ShownLine{std::string(400, 'M'), {ShownRun{0, 400, kRed}}});
        CharacterCanvas canvas;
        canvas.SetLines(lines);
        const double zoom = 0.1;
        const QSize page = (canvas.PageSize() * zoom).toSize() - QSize(1, 1);
        QImage image(page, QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            QPainter painter(&image);
            canvas.Paint(painter, QPoint(0, 0), image.size(), zoom);
        }
        const QRgb first = image.pixel(0, 0);
        QVERIFY2(qRed(first) == 255 && qGreen(first) == qBlue(first) && qGreen(first) > 40 &&
                     qGreen(first) < 230,
                 qPrintable(QString::number(first, 16)));
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) QCOMPARE(image.pixel(x, y), first);
        }
    }

    // A cell that names no colours is the page's: its black text on its white.
    void unsetColoursAreThePages() {
        CellGrid cells(2, 1);
        cells.At(0, 0) = {U'\u2588'};
        cells.At(1, 0) = {U' '};
        CharacterCanvas canvas;
        canvas.SetCells(cells);
        constexpr double kZoom = 4;
        const QImage image = Painted(canvas, kZoom);
        const int middle = int(canvas.LineHeight() * kZoom / 2);
        QCOMPARE(image.pixel(int(canvas.CellWidth() * kZoom / 2), middle), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(int(canvas.CellWidth() * kZoom * 1.5), middle), qRgb(255, 255, 255));
    }
};

QTEST_MAIN(CellPaintingTest)
#include "CellPaintingTest.moc"
