// The preview's style choice: each style's page is the converter's document of that style, byte
// for byte, on the clipboard and in the file "Save…" writes; and the choice is kept in a section
// of its own that leaves the rest of the settings file as it was.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdint>
#include <string>
#include <vector>

#include "base/AtomicFile.h"
#include "base/CellAspect.h"
#include "engine/Engine.h"
#include "intake/Intake.h"
#include "settings/IniFile.h"
#include "support/WindowHarness.h"
#include "ui/CharacterCanvas.h"
#include "ui/CharacterView.h"
#include "ui/FormState.h"
#include "ui/PreviewPage.h"
#include "ui/PreviewSave.h"
#include "ui/PreviewSettings.h"
#include "ui/PreviewStyle.h"
#include "ui/PreviewWindow.h"
#include "ui/widgets/RadioGroup.h"

using namespace tessaro;
using namespace tessaro::testing;

Q_DECLARE_METATYPE(std::vector<tessaro::PreviewStyle>)
Q_DECLARE_METATYPE(tessaro::SaveFormat)

namespace {

constexpr std::uint64_t kLetterSeed = 20240611;

// The settings a window writes when nothing was changed, byte for byte.
const QByteArray kSeedSettings =
    "[Form3]\r\nSektionVorhanden=1\r\nBreite=80\r\nWahl=1\r\n\r\n[Check]\r\nWroteSuccesful="
    "1\r\n\r\n";

QImage Mixed() {
    return testing::Mixed(40, 24);
}

QByteArray Convert(const QStringList& arguments) {
    QProcess converter;
    converter.start(QStringLiteral(TESSARO_CONVERT_BIN), arguments);
    if (!converter.waitForFinished(60000) || converter.exitCode() != 0) {
        qWarning("%s", converter.readAllStandardError().constData());
        return "<converter failed>";
    }
    return converter.readAllStandardOutput();
}

// Whether the converter has the option; the symbol styles are compared with the engine's own
// calls until it does.
bool ConverterKnows(const QString& option) {
    return Convert({"--help"}).contains(option.toUtf8());
}

// The document the engine writes for a symbol style of the picture at `width`: the same calls the
// converter makes for --symbols.
QByteArray EngineDocument(const QString& picture, int width, PreviewStyle style) {
    const SymbolSets sets = SymbolSetsOf(style);
    FontconfigCellGlyphSource cellGlyphs;
    const Raster subsamples = LoadAreaSampled(PictureSource::FromPath(picture.toStdString()),
                                              RasterShape{width, kTerminalCellAspect, 0},
                                              kSymbolGrid, {}, {}, {}, PixelAreas::OfReducedDecode);
    const CellGrid grid =
        MatchSymbols(subsamples, BuildSymbolTable(sets, &cellGlyphs), SymbolStyle{});
    return QByteArray::fromStdString(StyledHtmlBytes(grid, StyledPage{sets, Backdrop::Light}));
}

// Chooses the style as a person would, in the preview's own choice.
void Choose(PreviewWindow* preview, PreviewStyle style) {
    const int index = static_cast<int>(style);
    preview->styleBox_->setCurrentIndex(index);
    emit preview->styleBox_->activated(index);
}

// What the engine's writer of `format` writes for the cells, as the converter calls it.
QByteArray Written(const QTemporaryDir& dir, const CellLines& cells, SaveFormat format) {
    const std::string path = dir.filePath("expected.out").toStdString();
    {
        AtomicFile file(path);
        if (format == SaveFormat::Png) WritePng(file.Stream(), cells, PicturePage{});
        if (format == SaveFormat::Svg) WriteSvg(file.Stream(), cells, PicturePage{});
        file.Commit();
    }
    const QByteArray bytes = ReadFile(QString::fromStdString(path));
    QFile::remove(QString::fromStdString(path));
    return bytes;
}

// What the writer writes for a ramp style's page, its cells made by the test from the window's
// picture.
QByteArray RampStyleWritten(const QTemporaryDir& dir, Harness& h, PreviewStyle style, int mode,
                            SaveFormat format) {
    const DocumentMode documentMode = DocumentModeFromIndex(mode);
    const GlyphRamp ramp = style == PreviewStyle::FittedRamp
                               ? BuildRamp(RampKind::Fitted, h.glyphs, kLetterSeed)
                               : BuildGlyphRamp(documentMode, h.glyphs, kLetterSeed);
    const Raster picture = CopyPictureToRaster(*h.form->State().displayed);
    return Written(dir, RampCellLines(picture, ramp, IsColoured(documentMode)), format);
}

// A harness whose settings go to `file` as the program's do.
std::unique_ptr<Harness> WithSettings(const QTemporaryDir& dir, const std::string& file) {
    return std::make_unique<Harness>(
        dir, [file](QWidget* w) { LoadFormStateFromFile(w, file, "Form3"); },
        [file](QWidget* w) { SaveFormStateToFile(w, file, "Form3"); },
        [file] { return LoadPreviewStyle(file); },
        [file](PreviewStyle style) { SavePreviewStyle(file, style); });
}

}  // namespace

class PreviewStyleTest : public QObject {
    Q_OBJECT

  private slots:
    // --- the same document as the converter's

    void styleWritesTheConvertersDocument_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("options");
        const QString letterSeed = QString::number(kLetterSeed);
        const int asSaved = int(PreviewStyle::AsSaved);
        const int fitted = int(PreviewStyle::FittedRamp);
        QTest::newRow("As saved, Monochrome") << asSaved << 0 << QStringList{"-m", "mono"};
        QTest::newRow("As saved, letters with a fixed letter seed")
            << asSaved << 1 << QStringList{"-m", "acgt", "--seed", letterSeed};
        QTest::newRow("As saved, all ASCII") << asSaved << 2 << QStringList{"-m", "ascii"};
        QTest::newRow("Fitted ramp, Monochrome")
            << fitted << 0 << QStringList{"-m", "mono", "--ramp-kind", "fitted"};
        QTest::newRow("Fitted ramp in the letters mode")
            << fitted << 1 << QStringList{"-m", "acgt", "--ramp-kind", "fitted"};
        QTest::newRow("Fitted ramp, all ASCII")
            << fitted << 2 << QStringList{"-m", "ascii", "--ramp-kind", "fitted"};
        // The area styles do not follow the window's mode.
        const QStringList half = {"--cell-aspect", "0.5"};
        QTest::newRow("Monochrome, area") << int(PreviewStyle::MonochromeArea) << 1
                                          << QStringList{"-m", "mono", "--sample", "area"} + half;
        QTest::newRow("ASCII, two colours")
            << int(PreviewStyle::AsciiTwoColours) << 0
            << QStringList{"-m", "ascii", "--symbols", "ascii"} + half;
        QTest::newRow("Blocks") << int(PreviewStyle::Blocks) << 1
                                << QStringList{"-m", "ascii", "--symbols", "block,quad"} + half;
        QTest::newRow("Sextants") << int(PreviewStyle::Sextants) << 2
                                  << QStringList{"-m", "ascii", "--symbols", "sextant"} + half;
    }

    void styleWritesTheConvertersDocument() {
        QFETCH(int, style);
        QFETCH(int, mode);
        QFETCH(QStringList, options);
        QTemporaryDir dir;
        Harness h(dir);
        const QString picture = Save(dir, "mixed.png", Mixed());
        h.Load(picture, 40);
        h.form->modeGroup->SetItemIndex(mode);
        h.form->previewButton->click();
        PreviewWindow* preview = h.form->Preview();
        QVERIFY(preview);
        preview->SetLetterSeed(kLetterSeed);
        Choose(preview, PreviewStyle(style));
        QCOMPARE(int(preview->Style()), style);

        const bool viaEngine = IsSymbolStyle(PreviewStyle(style)) && !ConverterKnows("--symbols");
        const QByteArray expected =
            viaEngine ? EngineDocument(picture, 40, PreviewStyle(style))
                      : Convert(options + QStringList{"-w", "40", "-o", "-", picture});
        QVERIFY(expected.startsWith("<!DOCTYPE"));
        preview->copyButton_->click();
        QCOMPARE(h.clipboard.puts.size(), std::size_t{1});
        QCOMPARE(h.clipboard.puts[0]->data("text/html"), expected);

        // "Save…" writes the page shown, but for the saved page's letters, drawn afresh at every
        // save as the main window's own save draws them.
        const QString saved = dir.filePath("saved.html");
        h.dialogs.saveAnswers.push_back(saved);
        preview->saveButton_->click();
        QCOMPARE(h.opener.opened.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(h.opener.opened[0]), saved);
        if (!(style == int(PreviewStyle::AsSaved) && mode == 1)) {
            QCOMPARE(ReadFile(saved), expected);
        }
        QVERIFY(h.box.messages.isEmpty());

        // The area styles have half as many lines as the picture has rows.
        const CharacterCanvas& canvas = preview->view_->Canvas();
        QCOMPARE(canvas.Columns(), 40);
        const bool area = style > int(PreviewStyle::FittedRamp);
        QCOMPARE(canvas.Rows(), area ? 12 : 24);
        QCOMPARE(canvas.Styled(), IsSymbolStyle(PreviewStyle(style)));
    }

    // --- "Save…" in three formats

    // The name's extension decides the format, else the filter chosen, whose extension the name
    // gets; the file holds the engine writer's bytes for the cells the page shows, and the HTML
    // the very bytes "Copy as HTML" puts on the clipboard.
    void saveWritesTheFormatChosen_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("mode");
        QTest::addColumn<SaveFormat>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<SaveFormat>("format");
        const int asSaved = int(PreviewStyle::AsSaved);
        using F = SaveFormat;
        QTest::newRow("As saved, Monochrome, PNG by its filter")
            << asSaved << 0 << F::Png << "picture"
            << "picture.png" << F::Png;
        QTest::newRow("As saved, all ASCII, SVG by its filter")
            << asSaved << 2 << F::Svg << "picture"
            << "picture.svg" << F::Svg;
        QTest::newRow("Fitted ramp, letters, PNG")
            << int(PreviewStyle::FittedRamp) << 1 << F::Png << "picture"
            << "picture.png" << F::Png;
        QTest::newRow("Blocks, the extension over the HTML filter")
            << int(PreviewStyle::Blocks) << 1 << F::Html << "picture.png"
            << "picture.png" << F::Png;
        QTest::newRow("Sextants, an extension in capitals")
            << int(PreviewStyle::Sextants) << 2 << F::Png << "picture.SVG"
            << "picture.SVG" << F::Svg;
        QTest::newRow("Blocks, another extension kept and the filter's added")
            << int(PreviewStyle::Blocks) << 0 << F::Svg << "picture.txt"
            << "picture.txt.svg" << F::Svg;
        QTest::newRow("ASCII, two colours, HTML by its filter")
            << int(PreviewStyle::AsciiTwoColours) << 0 << F::Html << "picture"
            << "picture.html" << F::Html;
        QTest::newRow("Fitted ramp, .htm by its extension")
            << int(PreviewStyle::FittedRamp) << 2 << F::Svg << "picture.htm"
            << "picture.htm" << F::Html;
    }

    void saveWritesTheFormatChosen() {
        QFETCH(int, style);
        QFETCH(int, mode);
        QFETCH(SaveFormat, filter);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(SaveFormat, format);
        QTemporaryDir dir;
        Harness h(dir);
        h.Load(Save(dir, "mixed.png", Mixed()), 40);
        h.form->modeGroup->SetItemIndex(mode);
        h.form->previewButton->click();
        PreviewWindow* preview = h.form->Preview();
        preview->SetLetterSeed(kLetterSeed);
        Choose(preview, PreviewStyle(style));

        h.dialogs.filterToChoose = SaveFilterOf(filter);
        h.dialogs.saveAnswers.push_back(dir.filePath(typed));
        preview->saveButton_->click();
        QVERIFY(h.box.messages.isEmpty());
        QCOMPARE(h.dialogs.saveCalls.size(), std::size_t{1});
        QCOMPARE(h.dialogs.saveCalls[0].filters, SaveFilters());
        QCOMPARE(h.dialogs.saveCalls[0].preselected, SaveFilterOf(SaveFormat::Html));
        const QString path = dir.filePath(written);
        QCOMPARE(h.opener.opened, std::vector<std::string>{path.toStdString()});
        QCOMPARE(h.form->saveDialog->fileName, path);

        const QByteArray bytes = ReadFile(path);
        QByteArray expected;
        if (format == SaveFormat::Html) {
            preview->copyButton_->click();
            expected = h.clipboard.puts.at(0)->data("text/html");
            QVERIFY(expected.startsWith("<!DOCTYPE"));
        } else if (IsSymbolStyle(PreviewStyle(style))) {
            expected = Written(dir, preview->Page().Cells(), format);
        } else {
            expected = RampStyleWritten(dir, h, PreviewStyle(style), mode, format);
        }
        QVERIFY(bytes.startsWith(format == SaveFormat::Png   ? QByteArray("\x89PNG\r\n")
                                 : format == SaveFormat::Svg ? QByteArray("<")
                                                             : QByteArray("<!DOCTYPE")));
        QCOMPARE(bytes, expected);
        if (format == SaveFormat::Svg) QVERIFY(bytes.contains("<svg"));

        // The next save offers the format written first.
        preview->saveButton_->click();
        QCOMPARE(h.dialogs.saveCalls.at(1).preselected, SaveFilterOf(format));
    }

    // A page that cannot be written is reported in the window's words, and what stood at the
    // name stays as it was: the file is written under another name and renamed when complete.
    void aFailedSaveLeavesNothingHalfWritten_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("says");
        // 2,000 × 1,500 cells of 8 × 16 pixels: more than a picture may have.
        QTest::newRow("a picture too large") << "picture.png" << 2000 << "Image too large to write";
        QTest::newRow("a folder that is not there")
            << "gone/picture.png" << 40 << "gone/picture.png kann nicht erstellt";
    }

    void aFailedSaveLeavesNothingHalfWritten() {
        QFETCH(QString, name);
        QFETCH(int, width);
        QFETCH(QString, says);
        QTemporaryDir dir;
        Harness h(dir);
        h.Load(Save(dir, "stripes.png", Stripes()), width);
        h.form->modeGroup->SetItemIndex(0);
        h.form->previewButton->click();
        PreviewWindow* preview = h.form->Preview();
        const QByteArray before = "what stood there";
        SaveBytes(dir, "picture.png", before);
        const QStringList files = QDir(dir.path()).entryList(QDir::Files);

        h.dialogs.saveAnswers.push_back(dir.filePath(name));
        preview->saveButton_->click();
        QCOMPARE(h.box.messages.size(), 1);
        QVERIFY2(h.box.errorTexts[0].contains(says), qPrintable(h.box.errorTexts[0]));
        QVERIFY(h.opener.opened.empty());
        QCOMPARE(ReadFile(dir.filePath("picture.png")), before);
        // Nothing new but the error's report.
        QStringList expected = files + QStringList{"bugreport.txt"};
        expected.sort();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), expected);
    }

    // A style that reads the file cannot show a picture whose file went: the note says why and
    // nothing can be copied; the saved page shows again as soon as it is chosen.
    void areaStyleWithoutItsFileSaysWhy() {
        QTemporaryDir dir;
        Harness h(dir);
        const QString picture = Save(dir, "mixed.png", Mixed());
        h.Load(picture, 40);
        h.form->previewButton->click();
        PreviewWindow* preview = h.form->Preview();
        QVERIFY(QFile::remove(picture));
        Choose(preview, PreviewStyle::Blocks);
        QVERIFY(!preview->problemNote_->isHidden());
        QVERIFY2(preview->problemNote_->text().contains("mixed.png"),
                 qPrintable(preview->problemNote_->text()));
        QVERIFY(!preview->copyButton_->isEnabled());
        QCOMPARE(preview->view_->Canvas().Rows(), 0);

        Choose(preview, PreviewStyle::AsSaved);
        QVERIFY(preview->problemNote_->isHidden());
        QVERIFY(preview->copyButton_->isEnabled());
        QCOMPARE(preview->Lines().size(), std::size_t{24});
        QVERIFY(h.box.messages.isEmpty());
    }

    // The main window's own save stays the saved page, whatever the preview shows.
    void mainWindowSaveStaysTheSavedPage() {
        QTemporaryDir dir;
        Harness h(dir);
        const QString picture = Save(dir, "mixed.png", Mixed());
        h.Load(picture, 40);
        h.form->modeGroup->SetItemIndex(2);
        h.form->previewButton->click();
        Choose(h.form->Preview(), PreviewStyle::FittedRamp);
        const QString saved = dir.filePath("main.html");
        h.dialogs.saveAnswers.push_back(saved);
        h.form->saveButton->click();
        QCOMPARE(ReadFile(saved), Convert({"-m", "ascii", "-w", "40", "-o", "-", picture}));
    }

    // --- the choice in the settings file

    void settingsKeepTheChoiceApart_data() {
        QTest::addColumn<QByteArray>("before");  // the file at start; empty for none
        QTest::addColumn<std::vector<PreviewStyle>>("choices");
        QTest::addColumn<int>("opensIn");
        QTest::addColumn<QByteArray>("after");
        const QByteArray storedFitted = "[Preview]\r\nStyle=FittedRamp\r\n\r\n";
        const QByteArray utf8 = "\xEF\xBB\xBF[Other]\r\nKey=Wert \xC3\xA4\r\n\r\n" + kSeedSettings;
        const int asSaved = int(PreviewStyle::AsSaved);
        const int fitted = int(PreviewStyle::FittedRamp);
        using Styles = std::vector<PreviewStyle>;

        QTest::newRow("no file, nothing chosen")
            << QByteArray() << Styles{} << asSaved << kSeedSettings;
        QTest::newRow("no file, 'As saved' chosen again")
            << QByteArray() << Styles{PreviewStyle::AsSaved} << asSaved << kSeedSettings;
        QTest::newRow("no file, fitted ramp chosen")
            << QByteArray() << Styles{PreviewStyle::FittedRamp} << asSaved
            << kSeedSettings + storedFitted;
        QTest::newRow("chosen and chosen back")
            << QByteArray() << Styles{PreviewStyle::FittedRamp, PreviewStyle::AsSaved} << asSaved
            << kSeedSettings + "[Preview]\r\nStyle=AsSaved\r\n\r\n";
        QTest::newRow("a stored style opens the preview and stays")
            << kSeedSettings + storedFitted << Styles{} << fitted << kSeedSettings + storedFitted;
        QTest::newRow("an unknown stored style is left alone")
            << kSeedSettings + "[Preview]\r\nStyle=Cubist\r\n\r\n"
            << Styles{} << asSaved << kSeedSettings + "[Preview]\r\nStyle=Cubist\r\n\r\n";
        QTest::newRow("a symbol style chosen")
            << QByteArray() << Styles{PreviewStyle::Sextants} << asSaved
            << kSeedSettings + "[Preview]\r\nStyle=Sextants\r\n\r\n";
        QTest::newRow("UTF-8 with a section of its own")
            << utf8 << Styles{PreviewStyle::FittedRamp} << asSaved << utf8 + storedFitted;
    }

    void settingsKeepTheChoiceApart() {
        QFETCH(QByteArray, before);
        QFETCH(std::vector<PreviewStyle>, choices);
        QFETCH(int, opensIn);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const std::string file = dir.filePath("tessaro.ini").toStdString();
        if (!before.isEmpty()) SaveBytes(dir, "tessaro.ini", before);
        auto h = WithSettings(dir, file);
        h->Load(Save(dir, "mixed.png", Mixed()), h->form->widthEdit->Value());
        h->form->previewButton->click();
        PreviewWindow* preview = h->form->Preview();
        QVERIFY(preview);
        QCOMPARE(int(preview->Style()), opensIn);
        QCOMPARE(preview->styleBox_->currentIndex(), opensIn);
        for (const PreviewStyle style : choices) Choose(preview, style);
        h->form.reset();  // the destroy hook saves

        QCOMPARE(ReadFile(dir.filePath("tessaro.ini")), after);
        QVERIFY(h->box.messages.isEmpty());
    }

    // Every style is offered by a name of its own, with a tooltip saying what it is made of, and
    // is stored under a key that reads back as the same style.
    void everyStyleIsNamedAndStoredDistinctly() {
        QStringList labels;
        for (const PreviewStyleInfo& info : PreviewStyles()) {
            labels << QString::fromUtf8(info.label.data(), qsizetype(info.label.size()));
            QVERIFY(!info.description.empty());
            QCOMPARE(PreviewStyleFromKey(info.key), std::optional<PreviewStyle>(info.style));
            QCOMPARE(&InfoOf(info.style), &info);
        }
        QCOMPARE(labels.removeDuplicates(), 0);
        QCOMPARE(PreviewStyles().front().style, PreviewStyle::AsSaved);
        QCOMPARE(PreviewStyleFromKey("fittedramp"), std::optional(PreviewStyle::FittedRamp));
        QCOMPARE(PreviewStyleFromKey(""), std::nullopt);
    }
};

QTEST_MAIN(PreviewStyleTest)
#include "PreviewStyleTest.moc"
