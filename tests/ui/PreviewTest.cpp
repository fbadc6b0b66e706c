// The preview window, copy and drag and drop, driven headless through the main window.

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>
#include <cstdint>
#include <string>
#include <vector>

#include "DocumentBody.h"
#include "engine/Ramps.h"
#include "engine/Documents.h"
#include "intake/Intake.h"
#include "settings/UserFolders.h"
#include "support/WindowHarness.h"
#include "ui/CharacterCanvas.h"
#include "ui/CharacterView.h"
#include "ui/FormState.h"
#include "ui/PreviewWindow.h"
#include "ui/widgets/RadioGroup.h"

using namespace tessaro;
using namespace tessaro::testing;

namespace {

// The preview and the reference document must draw from the same seed. In the letters mode two
// different seeds would give different letters, and no comparison of the two could hold.
constexpr std::uint64_t kLetterSeed = 20240611;

// Every character the page escapes, plus runs of one and of many.
QImage Mixed() {
    // Loaded at width 12 this gives 4 lines of 12 characters, numbers the tests below count on.
    return testing::Mixed(12, 4);
}

// Packs a colour as 0xRRGGBB, so that a run's colour, a parsed page colour and a masked canvas
// colour compare as plain numbers: (255, 0, 0) becomes 0xFF0000.
std::uint32_t Rgb(Pixel p) {
    return static_cast<std::uint32_t>(RedOf(p)) << 16 |
           static_cast<std::uint32_t>(GreenOf(p)) << 8 | BlueOf(p);
}

// The document the save command writes for what the window shows, with the letter seed fixed.
std::string SavedDocument(Harness& h, const QTemporaryDir& dir, std::uint64_t letterSeed) {
    const std::string file = dir.filePath("expected.html").toStdString();
    // The mode is read from the main window's radio group, not from the preview, so a preview that
    // failed to follow the window shows up as a difference. The picture is copied from what the
    // form displays, and the string callback does nothing, which leaves the harness's record of
    // opened files alone.
    SaveAsciiGraphic(
        file, DocumentModeFromIndex(h.form->modeGroup->ItemIndex()),
        [&] { return CopyPictureToRaster(*h.form->State().displayed); }, h.glyphs,
        [](const std::string&) {}, letterSeed);
    return ReadFile(QString::fromStdString(file)).toStdString();
}

// Presses the real button and returns null when no window came of it. The seed can be set only
// after the click, because the click is what makes the window.
PreviewWindow* OpenPreview(Harness& h) {
    h.form->previewButton->click();
    PreviewWindow* preview = h.form->Preview();
    if (preview != nullptr) preview->SetLetterSeed(kLetterSeed);
    return preview;
}

// The mixed picture loaded at width 12 in the given mode, with the preview open on it.
PreviewWindow* PreviewOfMixed(const QTemporaryDir& dir, Harness& h, int mode) {
    // Loading and choosing the mode come before the click, so the preview opens on the final state
    // and nothing here depends on its following later changes.
    h.Load(Save(dir, "mixed.png", Mixed()), 12);
    h.form->modeGroup->SetItemIndex(mode);
    return OpenPreview(h);
}

// Only the characters are joined, without their runs, so a comparison of this text does not notice
// a change of colour.
QString LinesText(const PreviewWindow& preview) {
    QStringList text;
    for (const ShownLine& line : preview.Lines()) text << QString::fromStdString(line.text);
    return text.join('\n');
}

std::unique_ptr<QMimeData> Files(const QStringList& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths) {
        // A string holding "://" is kept as a URL, which lets a test put a remote item in the
        // list; anything else becomes a local file URL.
        urls << (path.contains("://") ? QUrl(path) : QUrl::fromLocalFile(path));
    }
    data->setUrls(urls);
    return data;
}

// Drags data over target and drops it, as the window system would; whether the drag was taken.
bool DragAndDrop(QWidget* target, const QMimeData& data) {
    const QPointF middle(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(middle.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // The events are sent by hand, so a drop would be delivered even after a refused drag.
    // Stopping here keeps the rule that a target which did not accept the drag gets no drop.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// The three modes by their radio index, the letters mode with the harness's fixed letter seed.
void AddModeRows() {
    // The column name must match the QFETCH of the tests that share these rows. Its value goes to
    // SetItemIndex, and DocumentModeFromIndex turns the same number into the mode.
    QTest::addColumn<int>("mode");
    QTest::newRow("Monochrome") << 0;
    QTest::newRow("Color, Chars ACGT, fixed letter seed") << 1;
    QTest::newRow("Color, all ASCII-Chars") << 2;
}

}  // namespace

// Every test builds its own temporary directory and, where it needs windows, its own harness, so
// no state passes from one test to the next. The directory is declared before the harness and
// therefore outlives it, which matters when closing the form writes a file.
class PreviewTest : public QObject {
    Q_OBJECT

  private slots:
    // --- what it shows

    void showsTheBodyOfTheSavedPage_data() { AddModeRows(); }

    // Checks one page at three levels: the rows parsed from a saved document, the lines the
    // preview holds, and the colours its canvas reports for single characters.
    void showsTheBodyOfTheSavedPage() {
        QFETCH(int, mode);
        QTemporaryDir dir;
        Harness h(dir);
        PreviewWindow* preview = PreviewOfMixed(dir, h, mode);
        // A failed QVERIFY leaves the test at once, so the lines below may use the pointer.
        QVERIFY(preview);
        QVERIFY(preview->isVisible());
        QCOMPARE(preview->windowTitle(), QStringLiteral("Preview \u2013 Tessaro"));
        // Its own window, beside which the main window goes on working; resizable.
        QVERIFY(preview->isWindow());
        QVERIFY(!preview->isModal());
        QVERIFY(h.form->isEnabled());
        // A window of fixed size has equal minimum and maximum sizes.
        QVERIFY(preview->minimumSize() != preview->maximumSize());
        QCOMPARE(preview->Mode(), DocumentModeFromIndex(mode));
        // Only the letters mode says that the saved letters will differ.
        QCOMPARE(!preview->lettersNote_->isHidden(), mode == 1);

        const std::vector<std::string> rows = test::BodyRows(SavedDocument(h, dir, kLetterSeed));
        const std::vector<ShownLine>& lines = preview->Lines();
        // The sizes are compared before the loop because it indexes both lists with the same y.
        // The fixed count of 4 then rules out two empty lists that merely agree.
        QCOMPARE(lines.size(), rows.size());
        QCOMPARE(lines.size(), std::size_t{4});
        for (std::size_t y = 0; y < rows.size(); ++y) {
            const std::optional<test::BodyLine> page = test::ReadBodyRow(rows[y]);
            QVERIFY2(page, rows[y].c_str());
            QCOMPARE(QString::fromStdString(lines[y].text), QString::fromStdString(page->text));
            // The run counts must agree before the inner loop, which walks the page's runs and
            // indexes the preview's with the same i.
            QCOMPARE(lines[y].runs.size(), page->runs.size());
            for (std::size_t i = 0; i < page->runs.size(); ++i) {
                const ShownRun& run = lines[y].runs[i];
                QCOMPARE(std::size_t{run.start}, page->runs[i].start);
                QCOMPARE(std::size_t{run.length}, page->runs[i].length);
                // Monochrome pages have no colour tags: their text is black.
                QCOMPARE(Rgb(run.colour), page->runs[i].rgb.value_or(0));
                // Every character of the run is drawn in the run's colour.
                for (std::size_t x = run.start; x < run.start + run.length; ++x) {
                    // The mask drops the top byte, since Rgb gives only the three colour channels.
                    QCOMPARE(preview->view_->Canvas().ColourAt(int(x), int(y)) & 0xFFFFFFu,
                             Rgb(run.colour));
                }
            }
        }
    }

    // Drawn on white, each character in its run's colour: a red cell beside a blue one shows only
    // blends of red and white on the left and of blue and white on the right.
    void drawsEachRunInItsColourOnWhite() {
        Raster picture(2, 1);
        picture.Set(0, 0, MakePixel(255, 0, 0));
        picture.Set(1, 0, MakePixel(0, 0, 255));
        GlyphRamp ramp;
        // With the same character in every slot, both cells carry the same ink whatever their
        // brightness, and only the colour tells them apart.
        ramp.bySlot.fill('#');
        CharacterCanvas canvas;
        canvas.SetLines(ShowDocumentBody(picture, ramp, DocumentMode::Characters));
        constexpr double kZoom = 4;
        const QSize size((canvas.PageSize() * kZoom).toSize());
        QImage image(size, QImage::Format_RGB32);
        // The black ground shows up gaps: a pixel that Paint leaves untouched stays (0, 0, 0) and
        // fails the check for a full red or blue channel.
        image.fill(Qt::black);
        {
            // The inner block ends the painter before any pixel is read, so the drawing is
            // finished by then.
            QPainter painter(&image);
            canvas.Paint(painter, QPoint(0, 0), size, kZoom);
        }
        // The cell's width is cut to a whole number, so the boundary may lie a fraction of a pixel
        // further right; the margins in the loops below absorb that.
        const int cell = int(canvas.CellWidth() * kZoom);
        int inkLeft = 0, inkRight = 0;
        for (int y = 0; y < image.height(); ++y) {
            // A pixel of margin either side of the boundary between the cells.
            for (int x = 0; x < cell - 1; ++x) {
                const QRgb c = image.pixel(x, y);
                // Mixing red with white leaves red at 255 and moves green and blue together, as in
                // (255, 128, 128) for about half ink. Ink from the blue cell, or smoothing with
                // coloured fringes, would break the equality.
                QVERIFY2(qRed(c) == 255 && qGreen(c) == qBlue(c),
                         qPrintable(QString::number(c, 16)));
                // The comparison adds 1 for a pixel that is more than half ink; a paler edge pixel
                // adds nothing.
                inkLeft += qGreen(c) < 128;
            }
            for (int x = cell + 1; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                // The mirror case: blue stays at 255 while red and green move together.
                QVERIFY2(qBlue(c) == 255 && qRed(c) == qGreen(c),
                         qPrintable(QString::number(c, 16)));
                inkRight += qRed(c) < 128;
            }
        }
        // An empty white page would pass all the blend checks, so some real ink must be found on
        // both sides.
        QVERIFY(inkLeft > 10);
        QVERIFY(inkRight > 10);
    }

    // Both buttons are pressed with nothing loaded, and each must give the same error through the
    // dialogs, not through the message box. No preview window may be made.
    void withoutAPictureRefusesAsTheSaveDoes() {
        QTemporaryDir dir;
        Harness h(dir);
        h.form->previewButton->click();
        h.form->saveButton->click();
        QCOMPARE(h.dialogs.errors.size(), std::size_t{2});
        for (const auto& error : h.dialogs.errors) {
            QCOMPARE(error.title, QStringLiteral("Error"));
            QCOMPARE(error.text, QStringLiteral("Please load an image first!"));
        }
        QVERIFY(!h.form->Preview());
        QVERIFY(h.box.messages.isEmpty());
    }

    // --- following the main window

    void followsModeResizeAndLoad() {
        // The one preview pointer is used throughout and the window is never reopened, so every
        // change seen here must have reached it from the main window.
        QTemporaryDir dir;
        Harness h(dir);
        h.Load(Save(dir, "stripes.png", Stripes()), 80);
        h.form->modeGroup->SetItemIndex(2);
        PreviewWindow* preview = OpenPreview(h);
        // The stripes are four units wide to three high: width 80 gives 80 × 3 / 4 = 60 lines, and
        // 160 below gives 120.
        QCOMPARE(preview->Lines().size(), std::size_t{60});
        QCOMPARE(preview->Lines()[0].text.size(), std::size_t{80});
        QCOMPARE(preview->Lines()[0].runs.size(), std::size_t{1});  // all red at 80

        // A click on another mode.
        QTest::mouseClick(h.form->modeGroup->Button(0), Qt::LeftButton);
        QCOMPARE(preview->Mode(), DocumentMode::Monochrome);
        QTest::mouseClick(h.form->modeGroup->Button(1), Qt::LeftButton);
        QCOMPARE(preview->Mode(), DocumentMode::Letters);
        QVERIFY(!preview->lettersNote_->isHidden());
        // Set in code this time instead of by a click; the preview must follow this way too.
        h.form->modeGroup->SetItemIndex(2);
        QCOMPARE(preview->Mode(), DocumentMode::Characters);
        QVERIFY(preview->lettersNote_->isHidden());

        // "&Resize" from the file: at 160 the stripes alternate.
        h.Resize(160);
        QCOMPARE(preview->Lines().size(), std::size_t{120});
        // Neighbouring characters of one colour share a run, so alternating stripes need a run for
        // each of the 160 characters.
        QCOMPARE(preview->Lines()[0].runs.size(), std::size_t{160});

        // A new load.
        h.Load(Save(dir, "mixed.png", Mixed()), 12);
        QCOMPARE(preview->Lines().size(), std::size_t{4});
        QCOMPARE(preview->Lines()[0].text.size(), std::size_t{12});
        QVERIFY(h.box.messages.isEmpty());

        // A metafile cannot become a page: the preview says why, as the save would fail.
        h.Load(SaveBytes(dir, "drawing.wmf", Metafile(30, 20)), 80);
        // The message box was still empty just before this load, so the one error counted here
        // comes from the metafile.
        QCOMPARE(h.box.errorTexts.size(), 1);
        QVERIFY(preview->Lines().empty());
        QVERIFY(!preview->problemNote_->isHidden());
        QCOMPARE(preview->problemNote_->text(),
                 QStringLiteral("TMetafile kann nicht zu TBitmap zugewiesen werden"));
        QVERIFY(!preview->copyButton_->isEnabled());
    }

    void aClosedPreviewIsRedrawnWhenShownAgain() {
        QTemporaryDir dir;
        Harness h(dir);
        h.Load(Save(dir, "stripes.png", Stripes()), 80);
        PreviewWindow* preview = OpenPreview(h);
        preview->close();
        h.Resize(40);
        // The button is pressed directly, not through OpenPreview, so nothing but the click stands
        // between the resize of the closed window and the check. Width 40 gives 40 × 3 / 4 = 30
        // lines, where a stale page would still have 60.
        h.form->previewButton->click();
        QCOMPARE(h.form->Preview(), preview);  // one preview window
        QVERIFY(preview->isVisible());
        QCOMPARE(preview->Lines().size(), std::size_t{30});
    }

    // --- zoom and scrolling

    void zoomIsLimited_data() {
        // The text in "how" picks the branch in the test; a row whose text matches no branch would
        // send no input at all.
        QTest::addColumn<QString>("how");
        QTest::addColumn<double>("expected");
        QTest::newRow("Ctrl + many times") << "keys in" << CharacterView::kMaxZoom;
        QTest::newRow("Ctrl - many times") << "keys out" << CharacterView::kMinZoom;
        QTest::newRow("Ctrl + wheel up") << "wheel in" << CharacterView::kMaxZoom;
        QTest::newRow("Ctrl + wheel down") << "wheel out" << CharacterView::kMinZoom;
        QTest::newRow("fit a page far too large") << "fit" << CharacterView::kMinZoom;
        QTest::newRow("Ctrl 0") << "reset" << 1.0;
    }

    void zoomIsLimited() {
        QFETCH(QString, how);
        QFETCH(double, expected);
        QTemporaryDir dir;
        Harness h(dir);
        // At width 800 the page has 600 lines, too large for the window even at the smallest zoom,
        // so fitting has to stop at the limit.
        h.Load(Save(dir, "stripes.png", Stripes()), 800);
        PreviewWindow* preview = OpenPreview(h);
        // Sizes and input are dependable only once the window is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        CharacterView* view = preview->view_;
        // The repeats are there to run into the limit and push on against it. For the "fit" and
        // "reset" rows the loop does nothing.
        for (int i = 0; i < 40; ++i) {
            if (how == "keys in") QTest::keyClick(view, Qt::Key_Plus, Qt::ControlModifier);
            if (how == "keys out") QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
            if (how.startsWith("wheel")) {
                const QPointF at(10, 10);
                // Qt counts 120 for one notch of a wheel, so each event here stands for three
                // notches. The modifier travels in the event itself, and without Ctrl the wheel
                // would scroll.
                QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(),
                                  QPoint(0, how == "wheel in" ? 360 : -360), Qt::NoButton,
                                  Qt::ControlModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(view->viewport(), &wheel);
            }
        }
        if (how == "fit") preview->fitButton_->click();
        if (how == "reset") {
            // Starting from 3.0 shows that the key really resets the zoom; a view already at 1.0
            // would pass without it.
            view->SetZoom(3.0);
            QTest::keyClick(view, Qt::Key_0, Qt::ControlModifier);
        }
        QCOMPARE(view->Zoom(), expected);
        // The label shows the zoom as a rounded percentage, so 1.0 reads "100 %".
        QCOMPARE(preview->zoomLabel_->text(),
                 QStringLiteral("%1 %").arg(std::lround(expected * 100)));
    }

    void fitShowsTheWholePageAndZoomKeepsItsPoint() {
        QTemporaryDir dir;
        Harness h(dir);
        h.Load(Save(dir, "stripes.png", Stripes()), 80);
        PreviewWindow* preview = OpenPreview(h);
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        CharacterView* view = preview->view_;

        preview->fitButton_->click();
        const QSizeF shown = view->Canvas().PageSize() * view->Zoom();
        // This is the room there would be with no scroll bars showing, which is what a fitted page
        // has to itself.
        const QSize room = view->maximumViewportSize();
        QVERIFY(shown.width() <= room.width() + 0.5 && shown.height() <= room.height() + 0.5);
        // One side must also fill the room, or a page drawn far too small would pass. A page of
        // 400 × 300 in a room of 800 × 500 would be scaled by 500 / 300 to about 667 × 500,
        // filling the height only.
        QVERIFY(qAbs(shown.width() - room.width()) < 1 || qAbs(shown.height() - room.height()) < 1);

        // Zoomed in about the mouse, the page point under it stays there.
        view->SetZoom(2.0);
        // The scroll bars are set after the zoom: on a fitted page they have no range, and a value
        // of 100 would be cut back.
        view->horizontalScrollBar()->setValue(100);
        view->verticalScrollBar()->setValue(100);
        const QPointF mouse(40, 30);
        // Scroll offset plus mouse position, divided by the zoom, gives the point on the page:
        // (100 + 40) / 2 = 70 across and (100 + 30) / 2 = 65 down.
        const QPointF before = (QPointF(100, 100) + mouse) / view->Zoom();
        QWheelEvent wheel(mouse, view->viewport()->mapToGlobal(mouse), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
        QCOMPARE(view->Zoom(), 2.0 * CharacterView::kZoomStep);
        const QPointF after((view->horizontalScrollBar()->value() + mouse.x()) / view->Zoom(),
                            (view->verticalScrollBar()->value() + mouse.y()) / view->Zoom());
        // Scroll bars hold whole pixels, so the point cannot come back exactly; being half a pixel
        // off at a zoom of 2 moves it by a quarter of a page unit.
        QVERIFY((after - before).manhattanLength() < 1.0);

        // A plain wheel scrolls.
        const int top = view->verticalScrollBar()->value();
        // A negative angle turns the wheel towards the user, which moves the page down and so
        // raises the scroll bar's value.
        QWheelEvent scroll(mouse, view->viewport()->mapToGlobal(mouse), QPoint(), QPoint(0, -120),
                           Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &scroll);
        QVERIFY(view->verticalScrollBar()->value() > top);
        QCOMPARE(view->Zoom(), 2.0 * CharacterView::kZoomStep);
    }

    // --- copy and save

    void copyPutsTheSavedBytesOnTheClipboard_data() { AddModeRows(); }

    void copyPutsTheSavedBytesOnTheClipboard() {
        QFETCH(int, mode);
        QTemporaryDir dir;
        Harness h(dir);
        PreviewWindow* preview = PreviewOfMixed(dir, h, mode);
        preview->copyButton_->click();
        QCOMPARE(h.clipboard.puts.size(), std::size_t{1});
        const QMimeData& data = *h.clipboard.puts[0];
        const QByteArray expected = QByteArray::fromStdString(SavedDocument(h, dir, kLetterSeed));
        // The order counts in this comparison: HTML must be offered before plain text.
        QCOMPARE(data.formats(), (QStringList{"text/html", "text/plain"}));
        QCOMPARE(data.data("text/html"), expected);
        // The plain text is the HTML source itself, not the picture's characters with the tags
        // taken out.
        QCOMPARE(data.data("text/plain"), expected);
        QVERIFY(h.box.messages.isEmpty());
    }

    void saveInThePreviewRunsTheWindowsSave() {
        QTemporaryDir dir;
        Harness h(dir);
        h.Load(Save(dir, "small.png", Small()), 5);
        PreviewWindow* preview = OpenPreview(h);
        // The answer is queued before the click because the dialog takes it while the click is
        // being handled. The name has no extension, and the save must add ".html".
        h.dialogs.saveAnswers.push_back(dir.filePath("picture"));
        preview->saveButton_->click();
        const QString written = dir.filePath("picture.html");
        QCOMPARE(h.opener.opened, std::vector<std::string>{written.toStdString()});
        // The main window's dialog keeps the completed name, although the save was started in the
        // preview.
        QCOMPARE(h.form->saveDialog->fileName, written);
        QCOMPARE(Lines(written).size(), 9 + 3);
    }

    // --- drag and drop

    void dropLoadsAsTheLoadButtonWould_data() {
        QTest::addColumn<bool>("onPreview");
        QTest::newRow("on the main window") << false;
        QTest::newRow("on the preview") << true;
    }

    void dropLoadsAsTheLoadButtonWould() {
        QFETCH(bool, onPreview);
        QTemporaryDir dir;
        Harness h(dir);
        h.Load(Save(dir, "small.png", Small()), 5);
        PreviewWindow* preview = OpenPreview(h);
        // The two windows are of different types, so one side is cast to QWidget to give the
        // conditional a common type.
        QWidget* target = onPreview ? static_cast<QWidget*>(preview) : h.form.get();
        const QString stripes = Save(dir, "stripes.png", Stripes());
        const QString mixed = Save(dir, "mixed.png", Mixed());
        // Only typed, not loaded. The picture was loaded at width 5, so a result 80 wide proves
        // that the drop read the field.
        h.form->widthEdit->setText("80");

        // Of several files the first counts.
        QVERIFY(DragAndDrop(target, *Files({stripes, mixed})));
        // The dropped path has to take the place of the one chosen in the dialog, because the
        // resize further down reads its file from there.
        QCOMPARE(h.form->pictureDialog->fileName, stripes);
        QCOMPARE(h.ImageSize(), QSize(80, 60));
        QCOMPARE(preview->Lines().size(), std::size_t{60});
        QVERIFY(h.dialogs.openCalls.size() == 1);  // only the first load asked

        // "&Resize" reads the dropped file again.
        h.Resize(40);
        QCOMPARE(h.ImageSize(), QSize(40, 30));
        QVERIFY(h.box.messages.isEmpty());

        // No local file first: the drag is not taken.
        QVERIFY(!DragAndDrop(target, *Files({"https://example.com/a.png", mixed})));
        QVERIFY(!DragAndDrop(target, QMimeData()));
        // Neither refused drag may have changed the remembered file, even though the first of them
        // carried a loadable picture in second place.
        QCOMPARE(h.form->pictureDialog->fileName, stripes);
    }

    // Dropped on the preview a GIF is the preview's to read (AnimationPlayerTest); the main
    // window refuses it by its extension, as the dialog does.
    void droppedBadFileKeepsThePictureAndShowsTheDialogsError() {
        QTemporaryDir dir;
        Harness h(dir);
        // The file holds PNG data under a .gif name, so its pixels could be read and the refusal
        // can come only from the extension.
        const QString gif = Save(dir, "x.gif", Small(), "PNG");
        h.Load(Save(dir, "stripes.png", Stripes()), 80);
        PreviewWindow* preview = OpenPreview(h);
        const QImage before = h.Shown();
        const std::string textBefore = LinesText(*preview).toStdString();

        QVERIFY(DragAndDrop(h.form.get(), *Files({gif})));
        // Through the dialog, for the same error text.
        h.Load(gif, 80);

        // One error comes from the drop and one from the dialog's load, and both must have the
        // same text.
        QCOMPARE(h.box.errorTexts.size(), 2);
        for (const QString& text : h.box.errorTexts) {
            QCOMPARE(text, QStringLiteral("Unbekannte Bilddateierweiterung (.gif)"));
        }
        QVERIFY(h.form->Loaded());
        QCOMPARE(h.Shown(), before);
        QCOMPARE(LinesText(*preview).toStdString(), textBefore);
        // The report names the drop as the failed command, which tells it apart from the load that
        // gave the same message.
        QVERIFY(h.Reports().find("command   : FormDragDrop") != std::string::npos);
    }

    // --- settings

    // The settings file gains nothing from the new button or the preview window.
    void settingsFileKeepsItsEntries() {
        QTemporaryDir dir;
        const std::string file = dir.filePath("tessaro.ini").toStdString();
        {
            // The load hook is empty and the save hook writes the file when the form is destroyed.
            // That is why the harness has a block of its own: read before its end, the file would
            // not be there yet.
            Harness h(dir, {}, [&](QWidget* w) { SaveFormStateToFile(w, file, "Form3"); });
            h.Load(Save(dir, "small.png", Small()), 5);
            h.form->modeGroup->SetItemIndex(2);
            OpenPreview(h);
            h.form->previewButton->setFocus();
        }
        // Compared byte for byte, line ends included: 5 is the width loaded above and 2 the mode's
        // index. An entry for the preview or its button would make the file longer and fail here.
        QCOMPARE(ReadFile(QString::fromStdString(file)),
                 QByteArray("[Form3]\r\nSektionVorhanden=1\r\nBreite=5\r\nWahl=2\r\n\r\n"
                            "[Check]\r\nWroteSuccesful=1\r\n\r\n"));
    }
};

// The .moc include after this must stay, because a Q_OBJECT class defined in a .cpp file gets its
// generated code that way.
QTEST_MAIN(PreviewTest)
#include "PreviewTest.moc"
