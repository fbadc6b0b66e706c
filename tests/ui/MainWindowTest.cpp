// The main window driven headless: its controls as designed, and every command from the button
// to the file on disk, with dialogs and the error box answered by the test.

#include "engine/Documents.h"
#include "engine/Ramps.h"
// clang-format off
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>

// clang-format on
#include "intake/KindTable.h"
#include "platform/Version.h"
#include "support/Fakes.h"
#include "support/Loopback.h"
#include "support/WindowHarness.h"
#include "ui/AboutDialog.h"
#include "ui/ErrorReporter.h"
#include "ui/MainWindow.h"
#include "ui/widgets/RadioGroup.h"
#include "ui/widgets/ValidateEdit.h"

using namespace tessaro;
using namespace tessaro::testing;

namespace {

// Builds the document a save should produce by calling the engine directly, so a saved file can be
// compared byte for byte without a stored reference. It fits modes 0 and 2; mode 1 picks random
// letters, so its test checks the shape instead. Pass the glyph source of the harness under test,
// or the two ramps may differ.
QByteArray ExpectedDocument(const QImage& image, int modeIndex, GlyphSource& glyphs) {
    const DocumentMode mode = DocumentModeFromIndex(modeIndex);
    std::FILE* out = std::tmpfile();
    const Raster picture = ToRaster(image);
    const GlyphRamp ramp = BuildGlyphRamp(mode, glyphs, 0);
    WriteHtml(out, RampCellLines(picture, ramp, IsColoured(mode)), HtmlPage());
    // Right after writing, the stream stands at its end, so its position is the length. It has to
    // be taken before the rewind, which sets it back to 0.
    const long size = std::ftell(out);
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    // C requires a repositioning call between writing and reading the same stream; without it the
    // read below would be undefined.
    std::rewind(out);
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    // A short read would leave padding zeros at the end, so the array is cut to the bytes that
    // really arrived.
    bytes.truncate(static_cast<qsizetype>(got));
    return bytes;
}

// Whether the program shows its wait cursor right now.
bool Busy() {
    // Qt returns null while no override cursor is set, hence the null test before the shape is
    // read.
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

// Records whether the wait cursor was up each time the watched widget changed its size; the
// picture control is resized inside a load, after the file has been read.
class CursorAtResize : public QObject {
  public:
    // Only listens: it neither owns the widget nor becomes its child. Qt drops the filter when
    // this object is destroyed, so it may go before the widget.
    explicit CursorAtResize(QWidget* watched) { watched->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        // Sampling inside the event is what catches the cursor: by the time the command returns to
        // the test it has been restored.
        if (event->type() == QEvent::Resize) seen << Busy();
        // False passes the event on, so the watched widget handles its resize as usual.
        return false;
    }
    // One entry per resize event, in order. Setting a size the widget already has sends no event
    // and so adds no entry.
    QList<bool> seen;
};

}  // namespace

// Qt Test runs the private slots in the order they are declared; a slot named with "_data" fills
// the table whose rows its partner is called with, one call per row. The tests build their own
// folder and window, so none depends on another. The folder is declared before the harness because
// locals are destroyed in reverse: the window goes first, while its files still exist.
class MainWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // --- the window as designed

    void controls_data() {
        // The values streamed into a row must follow the column order and types given here.
        // Geometry is x, y, width, height inside the form.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hint");

        QTest::newRow("Button1") << "Button1" << QRect(8, 8, 105, 25) << "&Load Image"
                                 << "&Loads an Image to process";
        QTest::newRow("Breite") << "Breite" << QRect(199, 10, 42, 21) << "80"
                                << "Size is also the number of chars in one line in the Text. "
                                   "The height will be caclulated to maintain the aspect ratio";
        QTest::newRow("Button2") << "Button2" << QRect(8, 88, 105, 25) << "&Save ASCII-Graphic"
                                 << "Creates an HTML-File color coded based on the Image";
        QTest::newRow("Button3") << "Button3" << QRect(8, 128, 105, 25) << "&Info"
                                 << "Info about the program, contact to the author";
        QTest::newRow("Button4") << "Button4" << QRect(8, 168, 105, 25) << "&Close"
                                 << "Clse this Programm";
        QTest::newRow("Button5") << "Button5" << QRect(8, 48, 105, 25) << "&Resize"
                                 << "Resizes the loaded image if you adjusts the image width";
        // The sixth button: one pitch (40) below "&Close", the same size.
        QTest::newRow("PreviewButton") << "PreviewButton" << QRect(8, 208, 105, 25) << "&Preview"
                                       << "Shows the character picture as the save would write it";
        QTest::newRow("Wahl") << "Wahl" << QRect(120, 37, 168, 69) << "Mode:"
                              << "";
        QTest::newRow("Label1") << "Label1" << QRect(128, 13, 65, 13) << "Image Width:"
                                << "";
        QTest::newRow("Label2") << "Label2" << QRect(247, 13, 22, 13) << "Pixel"
                                << "";
        QTest::newRow("Image1") << "Image1" << QRect(128, 112, 160, 145) << ""
                                << "";
    }

    void controls() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(QString, hint);

        QTemporaryDir dir;
        Harness h(dir);
        // Only direct children count: the geometry is relative to the parent, so a control moved
        // into a container would no longer compare with the designed coordinates.
        auto* control = h.form->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
        // A failed QVERIFY returns from the test function, so the lines below can use the pointer.
        QVERIFY(control);
        // Captions are never cut off: labels grow to their text (right and down only) where the
        // font runs wider than the designed one; everything else keeps its designed size.
        const bool label = name.startsWith("Label");
        if (label) {
            QCOMPARE(control->pos(), geometry.topLeft());
            QVERIFY(control->width() >= geometry.width());
            QVERIFY(control->height() >= geometry.height());
            const QFontMetrics metrics(control->font());
            // The cast is unchecked and rests on the naming: a control whose name starts with
            // "Label" has to be a QLabel.
            QVERIFY(metrics.horizontalAdvance(static_cast<QLabel*>(control)->text()) <=
                    control->width());
        } else {
            QCOMPARE(control->geometry(), geometry);
        }
        // Tries the types that carry a caption. A control that matches none of them leaves the
        // string empty, which is what the row for a control without text expects.
        QString shown;
        if (auto* b = qobject_cast<QPushButton*>(control)) shown = b->text();
        if (auto* l = qobject_cast<QLabel*>(control)) shown = l->text();
        if (auto* e = qobject_cast<QLineEdit*>(control)) shown = e->text();
        if (auto* g = qobject_cast<QGroupBox*>(control)) shown = g->title();
        QCOMPARE(shown, text);
        // Hints are compared letter for letter with the table, so a changed wording has to be
        // changed in both places. They live in a property named "hint", apart from Qt's tooltip.
        QCOMPARE(control->property("hint").toString(), hint);
        QVERIFY2(control->toolTip().isEmpty(), "hints must never show as tooltips");
        // A default button would be pressed by Enter from anywhere in the window.
        if (auto* b = qobject_cast<QPushButton*>(control)) QVERIFY(!b->isDefault());

        // Enlarging the window moves nothing.
        const QRect before = control->geometry();
        // Well beyond the designed 313 x 305, so an anchor or a layout that follows the window
        // size would show up as a changed geometry.
        h.form->resize(900, 700);
        QCOMPARE(control->geometry(), before);
    }

    void windowAsDesigned() {
        QTemporaryDir dir;
        Harness h(dir);
        QCOMPARE(h.form->objectName(), QStringLiteral("Form3"));
        QCOMPARE(h.form->windowTitle(), QStringLiteral("Tessaro"));
        // The designed 265 pixels and one button row for "&Preview".
        QCOMPARE(h.form->size(), QSize(313, 305));
        // 11 pixels as designed, or smaller where the font runs wider than Tahoma, so that no
        // button or choice caption is cut off.
        const QFont font = h.form->font();
        QVERIFY(font.pixelSize() >= 8 && font.pixelSize() <= 11);
        // Where Tahoma itself is available there is no reason to shrink, so the size must be
        // exactly 11 and not merely inside the range.
        if (font.family() == "Tahoma") QCOMPARE(font.pixelSize(), 11);
        const QFontMetrics metrics(font);
        for (QPushButton* b : {h.form->loadButton, h.form->saveButton, h.form->aboutButton,
                               h.form->closeButton, h.form->resizeButton, h.form->previewButton}) {
            // text() returns a copy, so removing the '&' leaves the button alone; the marker is
            // not drawn and must not be measured. With a width of 105 the caption has to stay
            // below 101 pixels.
            QVERIFY2(metrics.horizontalAdvance(b->text().remove('&')) < b->width() - 4,
                     qPrintable(b->text()));
        }
        h.form->show();
        // Qt may hold back layout and resize events until a window is shown, so the positions of
        // the choices are read only after this wait.
        QVERIFY(QTest::qWaitForWindowExposed(h.form.get()));
        for (int i = 0; i < 3; ++i) {
            QRadioButton* item = h.form->modeGroup->Button(i);
            // Inside the frame, below the one before, tall enough for its text.
            QVERIFY(item->geometry().bottom() < h.form->modeGroup->height());
            QVERIFY(item->height() >= metrics.height());
            if (i > 0) QVERIFY(item->y() > h.form->modeGroup->Button(i - 1)->geometry().bottom());
            // The group is 168 wide, so a caption must stay below 148 pixels.
            QVERIFY(metrics.horizontalAdvance(item->text()) < h.form->modeGroup->width() - 20);
        }
        QCOMPARE(h.form->modeGroup->Items(),
                 (QStringList{"Monochrome", "Color, Chars ACGT", "Color, all ASCII-Chars"}));
        QCOMPARE(h.form->modeGroup->ItemIndex(), 1);
        // alignment() also carries the vertical flags; the mask leaves only the horizontal part to
        // compare.
        QCOMPARE(h.form->widthEdit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QVERIFY(h.form->pictureView->pixmap().isNull());
        QVERIFY(!h.form->Loaded());

        // The settings persistence meets the components in this order.
        QStringList order;
        // children() lists objects in the order they were added to the form, and raising or
        // lowering a child widget changes it. Creating a control at another point in the form
        // therefore breaks this check even if the window looks the same.
        for (QObject* child : h.form->children()) {
            // Objects without a name are skipped, so unnamed helpers may be added without
            // disturbing the order.
            if (!child->objectName().isEmpty()) order << child->objectName();
        }
        QCOMPARE(order, (QStringList{"Image1", "Label1", "Label2", "Button1", "Breite", "Button2",
                                     "Button3", "Button4", "Button5", "Wahl", "PreviewButton",
                                     "PictureDialog", "SaveTextFileDialog"}));
    }

    void tabOrder() {
        QTemporaryDir dir;
        Harness h(dir);
        h.form->show();
        // focusWidget() reports a widget only while its window is active, so exposure alone is not
        // enough here.
        QVERIFY(QTest::qWaitForWindowActive(h.form.get()));
        h.form->loadButton->setFocus();

        // Climbs from the focused widget to the direct child of the form that contains it. With
        // the focus on a radio button inside the group this gives "Wahl" and not the button.
        auto focusedControl = [&]() -> QString {
            for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
                if (w->parentWidget() == h.form.get()) return w->objectName();
            }
            return "<none>";
        };
        QStringList visited{focusedControl()};
        // There are eight stops, so eight tabs lead through the other seven and back to the start.
        // The repeated "Button1" at the end shows that the chain closes and has no extra stop.
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << focusedControl();
        }
        // "&Resize" comes fifth although it is the second button from the top; "&Preview" last.
        QCOMPARE(visited, (QStringList{"Button1", "Breite", "Button2", "Button3", "Button4",
                                       "Button5", "Wahl", "PreviewButton", "Button1"}));
    }

    void accessKeys_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QString>("effect");
        // The window has no picture yet. That is why saving and previewing end in a refusal shown
        // by the dialogs, while resizing fails as a command and reaches the error box.
        QTest::newRow("Alt+L") << Qt::Key_L << "open dialog";
        QTest::newRow("Alt+S") << Qt::Key_S << "refusal";
        QTest::newRow("Alt+I") << Qt::Key_I << "about dialog";
        QTest::newRow("Alt+C") << Qt::Key_C << "closed";
        QTest::newRow("Alt+R") << Qt::Key_R << "error box";
        QTest::newRow("Alt+P") << Qt::Key_P << "refusal";
    }

    void accessKeys() {
        QFETCH(Qt::Key, key);
        QFETCH(QString, effect);

        QTemporaryDir dir;
        Harness h(dir);
        QDialog info;
        h.form->SetAboutDialog(&info);
        QSignalSpy closed(h.form.get(), &MainWindow::closed);
        h.form->show();
        QVERIFY(QTest::qWaitForWindowActive(h.form.get()));

        QTest::keyClick(h.form.get(), key, Qt::AltModifier);

        // Gathers whatever has happened so far, not just the expected effect. Comparing the whole
        // list with a single entry also proves that the key set off no other command.
        auto effects = [&] {
            QStringList seen;
            if (!h.dialogs.openCalls.empty()) seen << "open dialog";
            if (!h.dialogs.errors.empty()) seen << "refusal";
            if (info.isVisible()) seen << "about dialog";
            if (closed.count() == 1) seen << "closed";
            if (!h.box.messages.isEmpty()) seen << "error box";
            return seen;
        };
        // A button answers its access key with an animated click, which ends a moment later.
        QTRY_COMPARE(effects(), QStringList{effect});
    }

    // --- load and resize

    void loadScalesAndResizeStartsFromTheFile() {
        QTemporaryDir dir;
        Harness h(dir);
        const QString path = Save(dir, "stripes.png", Stripes());

        h.Load(path, 80);
        // QCOMPARE wants both sides to have the same type; the dialog fakes count with
        // std::size_t, hence the braces.
        QCOMPARE(h.dialogs.openCalls.size(), std::size_t{1});
        QStringList filters;
        for (const std::string& f : OpenDialogFilters()) filters << QString::fromStdString(f);
        QCOMPARE(h.dialogs.openCalls[0].filters, filters);
        QCOMPARE(h.dialogs.openCalls[0].preselected, filters.first());
        QCOMPARE(h.form->pictureDialog->fileName, path);
        QVERIFY(h.form->Loaded());
        QCOMPARE(h.ImageSize(), QSize(80, 60));
        QCOMPARE(h.Shown().size(), QSize(80, 60));
        // At 80 pixels the first two samples are both red. This is the state the resize below is
        // told apart from.
        QCOMPARE(h.Shown().pixel(0, 0), qRgb(255, 0, 0));
        QCOMPARE(h.Shown().pixel(1, 0), qRgb(255, 0, 0));

        h.Resize(160);
        QCOMPARE(h.dialogs.openCalls.size(), std::size_t{1});  // no dialog for a resize
        QCOMPARE(h.ImageSize(), QSize(160, 120));
        // Blue at the left edge was not there at 80 pixels. Had the resize stretched the displayed
        // picture, this pixel would still be red, so the blue proves that the file was read again.
        QCOMPARE(h.Shown().pixel(0, 0), qRgb(0, 0, 255));
        QCOMPARE(h.Shown().pixel(1, 0), qRgb(255, 0, 0));
        QCOMPARE(h.Shown().pixel(159, 119), qRgb(255, 0, 0));
        QVERIFY(h.box.messages.isEmpty());
    }

    void openDialogRemembersFilterAndCancelChangesNothing() {
        QTemporaryDir dir;
        Harness h(dir);
        const QString path = Save(dir, "stripes.png", Stripes());
        const QStringList filters = [] {
            QStringList list;
            for (const std::string& f : OpenDialogFilters()) list << QString::fromStdString(f);
            return list;
        }();
        // Index 4 is not the first filter, so a dialog that fell back to its initial choice would
        // be noticed on the second call.
        h.dialogs.filterToChoose = filters[4];
        h.Load(path, 80);

        // Cancelled: the dialog offered the filter chosen last; name, picture and flag stay.
        h.dialogs.filterToChoose.clear();
        h.form->loadButton->click();
        QCOMPARE(h.dialogs.openCalls.size(), std::size_t{2});
        QCOMPARE(h.dialogs.openCalls[1].preselected, filters[4]);
        QCOMPARE(h.form->pictureDialog->fileName, path);
        QCOMPARE(h.ImageSize(), QSize(80, 60));
        QVERIFY(h.form->Loaded());

        // The next resize still uses the file confirmed before the cancel.
        h.Resize(40);
        // 40 x 30 keeps the ratio of 80 x 60.
        QCOMPARE(h.ImageSize(), QSize(40, 30));
        QVERIFY(h.box.messages.isEmpty());
    }

    void zeroWidthGivesAnEmptyPictureAndDocument() {
        QTemporaryDir dir;
        Harness h(dir);
        // Eleven digits lie outside 32 bits and read as 0.
        h.dialogs.openAnswers.push_back(Save(dir, "small.png", Small()));
        h.form->widthEdit->setText("99999999999");
        h.form->loadButton->click();
        QVERIFY(h.box.messages.isEmpty());
        QVERIFY(h.form->Loaded());
        // A width of 0 gives a height of 0 too. The load still counts as completed, so the save
        // below is not refused.
        QCOMPARE(h.ImageSize(), QSize(0, 0));

        h.dialogs.saveAnswers.push_back(dir.filePath("empty.html"));
        h.form->saveButton->click();
        // Nine lines are the frame of a document: five before the picture, four after it. An empty
        // picture adds none. Other tests count their picture rows on top of these nine.
        QCOMPARE(Lines(dir.filePath("empty.html")).size(), 9);
    }

    void failedLoadsChangeNothing_data() {
        QTest::addColumn<QString>("fileName");  // empty: "&Resize" before any file
        QTest::addColumn<QString>("error");     // a pattern the reported text must match

        // Without a file name the extension is empty, so only the dot is left between the
        // brackets. Brackets and dots are escaped because the text is used as a regular
        // expression.
        QTest::newRow("resize before any file") << ""
                                                << "^Unbekannte Bilddateierweiterung \\(\\.\\)$";
        // The file exists and holds valid PNG data, yet the load fails: the extension decides, not
        // the content.
        QTest::newRow("no reader for gif") << "x.gif"
                                           << "^Unbekannte Bilddateierweiterung \\(\\.gif\\)$";
        // Here the extension has a reader, but the content does not suit it. The pattern leaves
        // the number open.
        QTest::newRow("png named jpg") << "png.jpg"
                                       << "^JPEG-Fehler #\\d+$";
        // The text after the last full stop is left open and only has to be present.
        QTest::newRow("missing file") << "missing.png"
                                      << "^Datei .*missing\\.png kann nicht geöffnet werden\\. .+";
    }

    void failedLoadsChangeNothing() {
        QFETCH(QString, fileName);
        QFETCH(QString, error);

        QTemporaryDir dir;
        Harness h(dir);
        Save(dir, "x.gif", Small(), "PNG");
        Save(dir, "png.jpg", Small(), "PNG");
        // This window holds a picture when the failing load comes; the fresh one below does not.
        // Together they show that a failure neither clears an existing picture nor sets the loaded
        // flag for the first time.
        h.Load(Save(dir, "stripes.png", Stripes()), 80);
        const QImage before = h.Shown();

        auto fresh = std::make_unique<Harness>(dir);
        for (Harness* w : {&h, fresh.get()}) {
            const bool wasLoaded = w->form->Loaded();
            const QSize size = w->ImageSize();
            if (fileName.isEmpty()) {
                // Resizing in the first window would succeed, since it already has a confirmed
                // file.
                if (w == &h) continue;  // only a fresh window has no file yet
                w->Resize(80);
            } else {
                w->Load(dir.filePath(fileName), 80);
            }
            QCOMPARE(w->box.errorTexts.size(), 1);
            QVERIFY2(QRegularExpression(error).match(w->box.errorTexts.first()).hasMatch(),
                     qPrintable(w->box.errorTexts.first()));
            QCOMPARE(w->form->Loaded(), wasLoaded);
            QCOMPARE(w->ImageSize(), size);
        }
        // Size and flag were compared in the loop; this compares every pixel of the earlier
        // picture.
        QCOMPARE(h.Shown(), before);
        QVERIFY(fresh->form->pictureView->pixmap().isNull());
        // Reports name the handler that failed, so the expected name depends on which button the
        // row used.
        const std::string command = fileName.isEmpty() ? "Button5Click" : "Button1Click";
        QVERIFY(fresh->Reports().find("command   : " + command) != std::string::npos);
    }

    // The picture the program was started with: loaded as "&Load Image" loads a chosen file, at
    // the width the edit holds, without a dialog; its full name is kept, so "&Resize" rereads it
    // from any working folder. A file that cannot be read is reported as the command "OpenFile".
    void openFileLoadsAsTheDialogWould_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("relative");
        QTest::addColumn<QString>("error");  // empty for a good file
        QTest::newRow("full name") << "stripes.png" << false << "";
        QTest::newRow("relative name") << "stripes.png" << true << "";
        QTest::newRow("bad file") << "png.jpg" << false << "^JPEG-Fehler #\\d+$";
        QTest::newRow("missing file")
            << "missing.png" << true << "^Datei .*missing\\.png kann nicht geöffnet werden\\. .+";
    }

    void openFileLoadsAsTheDialogWould() {
        QFETCH(QString, name);
        QFETCH(bool, relative);
        QFETCH(QString, error);
        QTemporaryDir dir;
        Harness h(dir);
        Save(dir, "stripes.png", Stripes());
        Save(dir, "png.jpg", Small(), "PNG");
        const QString before = QDir::currentPath();
        // A bare file name can only be found from here, which is what the relative rows need.
        QVERIFY(QDir::setCurrent(dir.path()));
        h.form->widthEdit->setText(QStringLiteral("80"));
        h.form->OpenFile(relative ? name : dir.filePath(name));
        // Restored before the first check on the result: a failing check returns at once and would
        // leave later tests in a folder that is about to be deleted. It also means the later
        // resize runs from another working folder, so it works only if the full name was kept.
        QVERIFY(QDir::setCurrent(before));

        QVERIFY(h.dialogs.openCalls.empty());
        // Checked before the rows part ways: the full name is stored even if the load fails.
        QCOMPARE(h.form->pictureDialog->fileName, dir.filePath(name));
        if (!error.isEmpty()) {
            QCOMPARE(h.box.errorTexts.size(), 1);
            QVERIFY2(QRegularExpression(error).match(h.box.errorTexts.first()).hasMatch(),
                     qPrintable(h.box.errorTexts.first()));
            QVERIFY(h.Reports().find("command   : OpenFile") != std::string::npos);
            QVERIFY(!h.form->Loaded());
            QVERIFY(h.form->pictureView->pixmap().isNull());
            // The error rows end here; what follows holds only for a picture that was loaded.
            return;
        }
        QVERIFY(h.box.messages.isEmpty());
        QVERIFY(h.form->Loaded());
        QCOMPARE(h.ImageSize(), QSize(80, 60));
        // Rescaled from the file: at 160 the samples alternate between the bands.
        h.Resize(160);
        QCOMPARE(h.ImageSize(), QSize(160, 120));
        QCOMPARE(h.Shown().pixel(0, 0), qRgb(0, 0, 255));
        QCOMPARE(h.Shown().pixel(1, 0), qRgb(255, 0, 0));
        QVERIFY(h.box.messages.isEmpty());
    }

    void resizeAfterTheFileVanishedKeepsThePicture() {
        QTemporaryDir dir;
        Harness h(dir);
        const QString path = Save(dir, "stripes.png", Stripes());
        h.Load(path, 80);
        const QImage before = h.Shown();
        // The picture stays on display, but a resize reads the file again, so removing it makes
        // the next one fail.
        QVERIFY(QFile::remove(path));

        h.Resize(160);
        QCOMPARE(h.box.errorTexts.size(), 1);
        // A plain prefix is used and not a pattern, because the path is inserted as it stands and
        // could contain characters with a meaning in a regular expression.
        QVERIFY2(h.box.errorTexts.first().startsWith("Datei " + path + " kann nicht geöffnet"),
                 qPrintable(h.box.errorTexts.first()));
        QVERIFY(h.form->Loaded());
        QCOMPARE(h.ImageSize(), QSize(80, 60));
        QCOMPARE(h.Shown(), before);
        QVERIFY(h.Reports().find("command   : Button5Click") != std::string::npos);

        // After "continue application" the window works on.
        h.Load(Save(dir, "again.png", Stripes()), 40);
        QCOMPARE(h.ImageSize(), QSize(40, 30));
    }

    void iconIsShownUnscaledAndRefused_data() {
        QTest::addColumn<bool>("loadedBefore");
        QTest::newRow("first load") << false;
        QTest::newRow("after a picture") << true;
    }

    void iconIsShownUnscaledAndRefused() {
        QFETCH(bool, loadedBefore);
        QTemporaryDir dir;
        Harness h(dir);
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(qRgb(0, 128, 0));
        const QString iconPath = Save(dir, "symbol.ico", icon);
        if (loadedBefore) h.Load(Save(dir, "stripes.png", Stripes()), 80);
        const QSize sizeBefore = h.ImageSize();

        h.Load(iconPath, 40);
        // The icon is already displayed when the scaling step fails. Unlike an unreadable file,
        // this failure therefore replaces the visible picture, while the loaded flag and the
        // control size stay as they were.
        QCOMPARE(h.box.errorTexts, QStringList{"TBitmap kann nicht zu TIcon zugewiesen werden"});
        QCOMPARE(h.form->Loaded(), loadedBefore);
        QCOMPARE(h.ImageSize(), sizeBefore);        // the control keeps its old size...
        QCOMPARE(h.Shown().size(), QSize(16, 16));  // ...and shows the icon unscaled
        QCOMPARE(h.Shown().pixel(15, 15), qRgb(0, 128, 0));

        // An icon is saved at its own size once some load has completed.
        h.dialogs.saveAnswers.push_back(dir.filePath("icon.html"));
        h.form->saveButton->click();
        if (loadedBefore) {
            // Nine frame lines and one line for each of the 16 pixel rows. The 40 in the width
            // edit has no effect, as the icon was not scaled.
            QCOMPARE(Lines(dir.filePath("icon.html")).size(), 9 + 16);
        } else {
            // The icon is visible, but no load has completed, so the save is refused. The flag
            // decides, not whether something is displayed.
            QCOMPARE(h.dialogs.errors.size(), std::size_t{1});
        }
        // "&Resize" fails the same way again.
        h.form->resizeButton->click();
        QCOMPARE(h.box.errorTexts.size(), 2);
        QCOMPARE(h.box.errorTexts.last(), h.box.errorTexts.first());
    }

    void metafileStopsTheSaveAfterThePrologue() {
        QTemporaryDir dir;
        Harness h(dir);
        // A completed load comes first so that the flag is set; otherwise the save further down
        // would be refused before it wrote anything.
        h.Load(Save(dir, "stripes.png", Stripes()), 80);
        h.Load(SaveBytes(dir, "drawing.wmf", Metafile(30, 20)), 80);
        QCOMPARE(h.box.errorTexts,
                 QStringList{"TBitmap kann nicht zu TMetafile zugewiesen werden"});
        QCOMPARE(h.ImageSize(), QSize(80, 60));
        QCOMPARE(h.Shown().size(), QSize(30, 20));

        const QString target = dir.filePath("drawing.html");
        h.dialogs.saveAnswers.push_back(target);
        h.form->saveButton->click();
        QCOMPARE(h.box.errorTexts.size(), 2);
        QCOMPARE(h.box.errorTexts.last(),
                 QStringLiteral("TMetafile kann nicht zu TBitmap zugewiesen werden"));
        // The opening lines are written before the picture is converted. When the conversion
        // fails, these five stay in the file, with no picture rows and no closing tags.
        QCOMPARE(Lines(target), (QStringList{"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" "
                                             "\"http://www.w3.org/TR/html4/strict.dtd\">",
                                             "<html>", "<body>", "<pre>", "<code>"}));
        // The document is handed to the opener only after a complete save.
        QVERIFY(h.opener.opened.empty());
        QVERIFY(h.Reports().find("command   : Button2Click") != std::string::npos);
    }

    // --- save

    void saveWritesTheDisplayedPicture_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("Monochrome") << 0;
        QTest::newRow("Color, Chars ACGT") << 1;
        QTest::newRow("Color, all ASCII-Chars") << 2;
    }

    void saveWritesTheDisplayedPicture() {
        QFETCH(int, mode);
        QTemporaryDir dir;
        Harness h(dir);
        const QImage picture = Small();
        // Loading at the picture's own width avoids scaling, so the expected result can be
        // computed from the original pixels.
        h.Load(Save(dir, "small.png", picture), picture.width());
        h.form->modeGroup->SetItemIndex(mode);
        h.dialogs.saveAnswers.push_back(dir.filePath("picture.txt"));

        h.form->saveButton->click();

        QVERIFY(h.box.messages.isEmpty());
        const QString written = dir.filePath("picture.html");
        // The dialog answered with "picture.txt" but the document has to land in "picture.html":
        // the extension is replaced, and no file is left under the old name.
        QVERIFY(!QFile::exists(dir.filePath("picture.txt")));
        QCOMPARE(h.dialogs.saveCalls.size(), std::size_t{1});
        QCOMPARE(h.dialogs.saveCalls[0].defaultSuffix, QStringLiteral("html"));
        QCOMPARE(h.dialogs.saveCalls[0].proposedName, QString());
        QCOMPARE(h.form->saveDialog->fileName, written);
        QCOMPARE(h.opener.opened, std::vector<std::string>{written.toStdString()});

        if (mode != 1) {
            // The bytes are compared whole, so frame, tags, characters and line ends all have to
            // agree.
            QCOMPARE(ReadFile(written), ExpectedDocument(picture, mode, h.glyphs));
        } else {
            // Random letters: check the shape. One tag per run, in the run's colour.
            const QStringList lines = Lines(written);
            QCOMPARE(lines.size(), 9 + 3);
            // Group 1 is the colour, group 2 the whole run, group 3 its first letter, and \3* asks
            // for repeats of that same letter. "AAA" is one run of length 3; "AAC" inside one tag
            // would not match.
            const QRegularExpression run("<font color=\"#([0-9A-F]{6})\">(([ACGT])\\3*)</font>");
            // Entries read colour:length, and each row adds up to the width of 5. In the second
            // row the two blue neighbours share one tag, while red appears twice because its
            // pixels do not touch.
            const QStringList expected[] = {{"000000:2", "FFFFFF:3"},
                                            {"FF0000:1", "00FF00:1", "0000FF:2", "FF0000:1"},
                                            {"8040C8:5"}};
            for (int y = 0; y < 3; ++y) {
                QStringList runs;
                qsizetype consumed = 0;
                for (auto it = run.globalMatch(lines[5 + y]); it.hasNext();) {
                    const auto m = it.next();
                    // Each match must start where the last one ended. Otherwise the search would
                    // silently skip text between two tags.
                    QCOMPARE(m.capturedStart(), consumed);
                    consumed = m.capturedEnd();
                    runs << m.captured(1) + ":" + QString::number(m.captured(2).size());
                }
                // Rules out leftover text after the last tag, which the loop alone would not
                // notice.
                QCOMPARE(consumed, lines[5 + y].size());
                QCOMPARE(runs, expected[y]);
            }
        }

        // The dialog proposes the name it gave last time.
        h.form->saveButton->click();
        QCOMPARE(h.dialogs.saveCalls.size(), std::size_t{2});
        QCOMPARE(h.dialogs.saveCalls[1].proposedName, written);
    }

    void saveRefusesWithoutAPicture() {
        QTemporaryDir dir;
        Harness h(dir);
        // An answer is queued on purpose: if the dialog did open, it would lead to a file, and the
        // checks below would catch it.
        h.dialogs.saveAnswers.push_back(dir.filePath("never.html"));
        h.form->saveButton->click();
        QCOMPARE(h.dialogs.errors.size(), std::size_t{1});
        QCOMPARE(h.dialogs.errors[0].text, QStringLiteral("Please load an image first!"));
        QVERIFY(h.dialogs.saveCalls.empty());
        QVERIFY(!QFile::exists(dir.filePath("never.html")));
        QVERIFY(h.opener.opened.empty());
        QVERIFY(h.box.messages.isEmpty());
    }

    void cancelledSaveWritesNothing() {
        QTemporaryDir dir;
        Harness h(dir);
        h.Load(Save(dir, "small.png", Small()), 5);
        h.form->saveButton->click();  // no answer queued: cancel
        QCOMPARE(h.dialogs.saveCalls.size(), std::size_t{1});
        // The source picture must be the only file in the folder, so an empty or partly written
        // document would show up too.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"small.png"});
        QVERIFY(h.opener.opened.empty());
        // A cancel leaves the remembered name empty, so there is nothing to propose next time.
        QVERIFY(h.form->saveDialog->fileName.isEmpty());
        QVERIFY(h.box.messages.isEmpty());
    }

    void failedSaveIsReported() {
        QTemporaryDir dir;
        Harness h(dir);
        h.Load(Save(dir, "small.png", Small()), 5);
        // The parent folders do not exist, so the file cannot be created. The failure has to reach
        // the error box and must not open anything.
        h.dialogs.saveAnswers.push_back(dir.filePath("no/such/folder/out.html"));
        h.form->saveButton->click();
        QCOMPARE(h.box.errorTexts.size(), 1);
        QVERIFY(h.opener.opened.empty());
        QVERIFY(h.Reports().find("command   : Button2Click") != std::string::npos);
    }

    // --- hooks, about dialog, close

    void hooksRunOnceAndSeeTheControlValues() {
        QTemporaryDir dir;
        int loads = 0;
        QString savedWidth;
        // Set to values the hooks do not deliver here, so a closing hook that did not run would
        // fail the final checks.
        int savedMode = -2;
        {
            Harness h(
                dir,
                [&](QWidget* window) {
                    ++loads;
                    // Inside a lambda a failed QCOMPARE records the failure but returns only from
                    // the lambda; the test itself goes on.
                    QCOMPARE(window->objectName(), QStringLiteral("Form3"));
                    // Every control exists with its design value when the hook runs.
                    QCOMPARE(window->findChild<ValidateEdit*>("Breite")->text(),
                             QStringLiteral("80"));
                    window->findChild<RadioGroup*>("Wahl")->SetItemIndex(0);
                },
                [&](QWidget* window) {
                    // The controls have to be alive still when this hook runs, so it must be
                    // called before the form's children are destroyed.
                    savedWidth = window->findChild<ValidateEdit*>("Breite")->text();
                    savedMode = window->findChild<RadioGroup*>("Wahl")->ItemIndex();
                });
            QCOMPARE(loads, 1);
            // The designed choice is 1. Finding 0 shows that the value set by the hook is not
            // overwritten by the defaults afterwards.
            QCOMPARE(h.form->modeGroup->ItemIndex(), 0);
            h.form->widthEdit->setText("123");
            h.form->modeGroup->SetItemIndex(2);
            // Destroying the form runs the closing hook. It happens while the harness is alive, so
            // that its error box can still be checked.
            h.form.reset();
            QVERIFY(h.box.messages.isEmpty());
        }
        QCOMPARE(savedWidth, QStringLiteral("123"));
        QCOMPARE(savedMode, 2);
    }

    void hookErrorsAreReportedAndLifeGoesOn() {
        QTemporaryDir dir;
        Harness h(
            dir, [](QWidget*) { throw std::runtime_error("settings unreadable"); },
            [](QWidget*) { throw std::runtime_error("settings unwritable"); });
        // Created all the same, with its design values.
        QCOMPARE(h.box.errorTexts, QStringList{"settings unreadable"});
        QCOMPARE(h.form->widthEdit->text(), QStringLiteral("80"));
        QCOMPARE(h.form->modeGroup->ItemIndex(), 1);

        // The second hook throws while the form is being destroyed. The exception has to be caught
        // there: one that leaves a destructor ends the program.
        h.form.reset();
        QCOMPARE(h.box.errorTexts, (QStringList{"settings unreadable", "settings unwritable"}));
        const std::string reports = h.Reports();
        // find() returns npos, the largest value, when the text is missing. A missing FormCreate
        // therefore fails this comparison, but a missing FormDestroy would pass it, which is why
        // the next check is needed.
        QVERIFY(reports.find("command   : FormCreate") < reports.find("command   : FormDestroy"));
        QVERIFY(reports.find("command   : FormDestroy") != std::string::npos);
    }

    void infoShowsTheOneDialogWithoutModality() {
        QTemporaryDir dir;
        Harness h(dir);
        h.form->aboutButton->click();  // no dialog yet: nothing happens, nothing fails
        QDialog info;
        h.form->SetAboutDialog(&info);
        h.form->show();
        h.form->aboutButton->click();
        QVERIFY(info.isVisible());
        QVERIFY(!info.isModal());
        QVERIFY(h.form->isEnabled());
        // A second click while the dialog is open must leave it open, not toggle it.
        h.form->aboutButton->click();
        QVERIFY(info.isVisible());
        info.hide();
        // Hiding does not end the dialog: the same object is shown again.
        h.form->aboutButton->click();
        QVERIFY(info.isVisible());
        QVERIFY(h.box.messages.isEmpty());
    }

    // --- the wait cursor

    void waitCursorWhileLoadingAndResizing() {
        QTemporaryDir dir;
        Harness h(dir);
        h.form->show();  // a visible control gets its resize event at once
        CursorAtResize watch(h.form->pictureView);
        h.Load(Save(dir, "stripes.png", Stripes()), 80);
        QVERIFY(!Busy());
        h.Resize(40);
        QVERIFY(!Busy());
        // Two entries for two size changes, to 80 x 60 and then to 40 x 30. Both were seen with
        // the wait cursor up, while the checks in between show that it was gone after each
        // command.
        QCOMPARE(watch.seen, (QList<bool>{true, true}));
    }

    void waitCursorEndsWithAFailedLoad() {
        QTemporaryDir dir;
        Harness h(dir);
        QList<bool> busyAtErrorBox;
        // Called when the error box comes up, the one moment at which a cursor left over from the
        // load could be seen.
        h.box.onAsk = [&] { busyAtErrorBox << Busy(); };
        Save(dir, "png.jpg", Small(), "PNG");
        h.Load(dir.filePath("png.jpg"), 80);
        // No load has completed, so this resize fails as well and gives the second entry.
        h.Resize(40);
        // The error is shown with the normal cursor, and nothing is left over afterwards.
        QCOMPARE(busyAtErrorBox, (QList<bool>{false, false}));
        QVERIFY(!Busy());
    }

    void waitCursorWhileSaving() {
        QTemporaryDir dir;
        Harness h(dir);
        h.Load(Save(dir, "small.png", Small()), 5);
        QList<bool> busyAtHandOver;
        // Samples the cursor from inside the save, when the finished document is passed on. The
        // wait cursor has to last up to and including that call.
        h.opener.onOpen = [&] { busyAtHandOver << Busy(); };
        h.dialogs.saveAnswers.push_back(dir.filePath("picture.html"));
        h.form->saveButton->click();
        QCOMPARE(busyAtHandOver, QList<bool>{true});
        QVERIFY(!Busy());

        // A save that fails ends its wait cursor before the error box comes up.
        QList<bool> busyAtErrorBox;
        h.box.onAsk = [&] { busyAtErrorBox << Busy(); };
        // The same window is used again, so this also covers a failure that follows a successful
        // save.
        h.dialogs.saveAnswers.push_back(dir.filePath("no/such/folder/out.html"));
        h.form->saveButton->click();
        QCOMPARE(busyAtErrorBox, QList<bool>{false});
        QVERIFY(!Busy());
    }

    // --- close

    void closingTheWindowStopsAnUpdateCheck() {
        // The version file trickles for ten seconds; the window is closed a moment after the
        // check started, from inside the check's progress line as a click would come.
        const std::string slowVersionFile = "1,1\n" + std::string(196, ' ');
        // The body is 4 + 196 = 200 bytes long; at 50 milliseconds for each byte it takes 10
        // seconds. That leaves ample time to close the window in the middle of the transfer.
        test::LoopbackHttpServer server(
            {{"/site/download/tessaro.ver", slowVersionFile}},
            {{"/site/download/tessaro.ver", std::chrono::milliseconds(50)}});
        QTemporaryDir dir;
        Harness h(dir);
        // The info dialog gets its own scripted dialogs, apart from those of the main window, so
        // the empty lists checked at the end speak for the update check alone.
        ScriptedDialogs infoDialogs;
        const FixedVersion version(FileVersion{1, 0, 0, 0});
        AboutDialogSettings settings;
        settings.executablePath = dir.filePath("Tessaro");
        // The port is asked from the running server, so the server has to be created before these
        // settings.
        settings.updateSite = QStringLiteral("http://127.0.0.1:%1/site").arg(server.port());
        AboutDialog info(h.form.get(), infoDialogs, h.opener, version, 0, settings);
        h.form->SetAboutDialog(&info);
        QSignalSpy closed(h.form.get(), &MainWindow::closed);
        h.form->show();
        h.form->aboutButton->click();

        // Has to be armed before the click below, which returns only when the check has ended. The
        // timer fires from the events processed during the check, 300 milliseconds into a transfer
        // of ten seconds.
        QTimer::singleShot(300, h.form.get(), [&] { h.form->closeButton->click(); });
        QTest::mouseClick(info.updateButton_, Qt::LeftButton);

        // The check has returned, so the message loop can end the program.
        QVERIFY(!info.UpdateRunning());
        QCOMPARE(closed.count(), 1);
        QVERIFY(!h.form->isVisible());
        QVERIFY(!info.isVisible());
        // The server did not get to send a whole body, so the check was broken off and not simply
        // waited for.
        QCOMPARE(server.CompletedBodies("/site/download/tessaro.ver"), 0);
        // An aborted check ends silently: no message about its result and no offer to save a
        // download.
        QVERIFY(infoDialogs.informations.empty());
        QVERIFY(infoDialogs.saveCalls.empty());
    }

    void closeEndsTheWindowOnce() {
        QTemporaryDir dir;
        Harness h(dir);
        QSignalSpy closed(h.form.get(), &MainWindow::closed);
        h.form->show();
        h.form->closeButton->click();
        // Exactly one signal: a close that reported itself twice would fail here.
        QCOMPARE(closed.count(), 1);
        QVERIFY(!h.form->isVisible());
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the slots of the class.
// Because a Q_OBJECT class is defined in this source file and not in a header, its generated moc
// code has to be included at the end.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
