/*
 * Checks how the values of a window's controls are saved to an INI file and restored from it. The
 * tests build small windows in memory, save or load them against a file in a temporary folder, and
 * compare the controls and often the exact bytes on disk. A file counts as sound when its [Check]
 * section says the write succeeded; loading then copies it to a .bak file, while a damaged file is
 * replaced by that backup. The temporary folder is the one member the tests share, and it is
 * renewed before each run. The last tests cover the default settings path and the day numbers used
 * for dates.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "base/Error.h"
#include "base/Format.h"
#include "settings/IniFile.h"
#include "settings/UserFolders.h"
#include "ui/DateTimeDays.h"
#include "ui/FormState.h"
#include "ui/widgets/CheckListBox.h"
#include "ui/widgets/LabeledEdit.h"
#include "ui/widgets/PathEdit.h"
#include "ui/widgets/RadioGroup.h"
#include "ui/widgets/ValidateEdit.h"

using namespace tessaro;

namespace {

// The main window's children in their creation order, with the design values: only the width
// edit and the mode group are of a kind that is stored.
struct MainLikeWindow {
    // The object names matter: they become the entry names in the file. Label, button and plain
    // QObject children are named as well, so a save that wrongly stored one of them would show up
    // in the byte comparison with the design file.
    MainLikeWindow() {
        window.setObjectName(QStringLiteral("Form3"));
        for (const char* name : {"Image1", "Label1", "Label2"}) Named(new QLabel(&window), name);
        Named(new QPushButton(&window), "Button1");
        widthEdit = Named(new ValidateEdit(&window), "Breite");
        widthEdit->setText(QStringLiteral("80"));
        for (const char* name : {"Button2", "Button3", "Button4", "Button5"}) {
            Named(new QPushButton(&window), name);
        }
        modeGroup = Named(new RadioGroup(&window), "Wahl");
        modeGroup->SetItems({QStringLiteral("Monochrome"), QStringLiteral("Color, Chars ACGT"),
                             QStringLiteral("Color, all ASCII-Chars")});
        // Set after the items, since the index refers to one of them. The value 1 is what the
        // tests expect wherever a file leaves the mode alone.
        modeGroup->SetItemIndex(1);
        Named(new QObject(&window), "PictureDialog");
        Named(new QObject(&window), "SaveTextFileDialog");
    }

    // Hands back the pointer it was given, so a control can be created, named and kept in one
    // expression. Being static, it also serves the second window type below.
    template <typename T>
    static T* Named(T* object, const char* name) {
        object->setObjectName(QString::fromLatin1(name));
        return object;
    }

    // Owns the controls through Qt's parent link. The raw pointers below are only borrowed and
    // become invalid when this struct is destroyed.
    QWidget window;
    ValidateEdit* widthEdit;
    RadioGroup* modeGroup;
};

// Reading and writing are both binary, so the CR LF pairs reach the comparison unchanged on every
// platform.
std::string ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& file, const QByteArray& bytes) {
    std::ofstream(file, std::ios::binary) << bytes.toStdString();
}

// The exact result of saving the untouched window: 48 bytes for the window section and 27 for the
// check section, each followed by a two-byte blank line, which gives the 79 bytes the first test
// expects.
const char kDesignFile[] =
    "[Form3]\r\nSektionVorhanden=1\r\nBreite=80\r\nWahl=1\r\n\r\n[Check]\r\nWroteSuccesful="
    "1\r\n\r\n";

}  // namespace

class FormStateTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void firstRunAppliesNothingAndSaveWritesTheDesignFile();
    void restoresFromTheFile_data();
    void restoresFromTheFile();
    void damagedFileIsReplacedByTheBackup();
    void foreignSectionsAndEntriesSurviveInPlace();
    void saveIntoAMissingFolderRaises();
    void everyKindRoundTrips();
    void checkListIgnoresStoredItemsBeyondItsOwn();
    void comboKeepsItsIndexForAnUnknownText();
    void usesTheSettingsFileAndTheWindowName();
    void daysSince1899_data();
    void daysSince1899();

  private:
    // Only forms a path and creates nothing, so a test can also use it to prove that a file is
    // absent.
    std::string File(const char* name) const { return dir_->filePath(name).toStdString(); }

    std::unique_ptr<QTemporaryDir> dir_;
};

// QTest calls this before each test function and again before each data row. Replacing the pointer
// deletes the previous folder, so no settings file or backup from an earlier row can affect the
// next one.
void FormStateTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void FormStateTest::firstRunAppliesNothingAndSaveWritesTheDesignFile() {
    const std::string file = File("Tessaro.ini");
    {
        MainLikeWindow form;
        // With neither a settings file nor a backup, loading reports false, leaves the controls as
        // they are and creates no file.
        QVERIFY(!LoadFormStateFromFile(&form.window, file, "Form3"));
        QCOMPARE(form.widthEdit->text(), QStringLiteral("80"));
        QCOMPARE(form.modeGroup->ItemIndex(), 1);
        QVERIFY(!std::filesystem::exists(file));
        QVERIFY(!std::filesystem::exists(File("Tessaro.bak")));
        SaveFormStateToFile(&form.window, file, "Form3");
    }
    const std::string written = ReadBytes(file);
    QCOMPARE(written.size(), std::size_t{79});
    QCOMPARE(written, std::string(kDesignFile));

    // The next start finds a sound file, keeps a backup of it and applies it.
    MainLikeWindow next;
    // Moved away from the stored 80, so the value found after loading can only have come from the
    // file.
    next.widthEdit->setText(QStringLiteral("1"));
    QVERIFY(LoadFormStateFromFile(&next.window, file, "Form3"));
    QCOMPARE(next.widthEdit->text(), QStringLiteral("80"));
    QCOMPARE(ReadBytes(File("Tessaro.bak")), written);
}

void FormStateTest::restoresFromTheFile_data() {
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("conversionError");
    QTest::addColumn<QString>("widthEdit");
    QTest::addColumn<int>("modeGroup");

    // Rows end with this section because a file without it counts as damaged and would not be
    // applied.
    const QByteArray check = "[Check]\r\nWroteSuccesful=1\r\n";
    auto form = [&](const QByteArray& entries) {
        return "[Form3]\r\nSektionVorhanden=1\r\n" + entries + check;
    };
    QTest::newRow("stored values")
        << form("Breite=120\r\nWahl=0\r\n") << true << false << "120" << 0;
    // Section and entry names match in any case, and spaces around the equals sign are dropped.
    // The mode has no entry here and keeps its design value 1.
    QTest::newRow("case and spaces do not matter")
        << "[form3]\r\nsektionvorhanden = 1\r\nbreite = 120\r\n" + check << true << false << "120"
        << 1;
    // The marker entry decides whether the section is used at all: with 0 the stored 120 and 0 are
    // ignored and loading returns false.
    QTest::newRow("section not marked present")
        << "[Form3]\r\nSektionVorhanden=0\r\nBreite=120\r\nWahl=0\r\n" + check << false << false
        << "80" << 1;
    QTest::newRow("no window section")
        << "[Other]\r\nBreite=120\r\n" + check << false << false << "80" << 1;
    // The mode group has the indexes 0 to 2, so 7 ends at 2 and -5 at -1, which means no
    // selection. Text that is no number leaves the mode at 1, and a leading $ marks hexadecimal.
    QTest::newRow("mode beyond the last") << form("Wahl=7\r\n") << true << false << "80" << 2;
    QTest::newRow("mode below none") << form("Wahl=-5\r\n") << true << false << "80" << -1;
    QTest::newRow("mode not a number") << form("Wahl=abc\r\n") << true << false << "80" << 1;
    QTest::newRow("mode in hexadecimal") << form("Wahl=$0\r\n") << true << false << "80" << 0;
    // The edit shows 80 and not 0080, so the stored text does not survive as written but comes
    // back as a plain number.
    QTest::newRow("width with zeros") << form("Breite=0080\r\n") << true << false << "80" << 1;
    QTest::newRow("width negative") << form("Breite=-5\r\n") << true << false << "-5" << 1;
    // A width that is no number stops the restore there: the mode keeps its design value.
    QTest::newRow("width not a number")
        << form("Breite=abc\r\nWahl=0\r\n") << true << true << "" << 1;
    QTest::newRow("width empty") << form("Breite=\r\nWahl=0\r\n") << true << true << "" << 1;
    // The digits stay visible in the edit although the value does not fit an integer, whereas the
    // two rows above leave the edit empty. In all three the exception keeps the mode's stored 0
    // from being applied.
    QTest::newRow("width beyond 32 bits")
        << form("Breite=12345678901\r\nWahl=0\r\n") << true << true << "12345678901" << 1;
    QTest::newRow("width missing") << form("Wahl=2\r\n") << true << false << "80" << 2;
}

void FormStateTest::restoresFromTheFile() {
    QFETCH(QByteArray, contents);
    QFETCH(bool, present);
    QFETCH(bool, conversionError);
    QFETCH(QString, widthEdit);
    QFETCH(int, modeGroup);

    const std::string file = File("Tessaro.ini");
    WriteBytes(file, contents);
    MainLikeWindow form;
    bool result = false;
    bool raised = false;
    // The exception is caught here so that the state of the controls after a failed restore can
    // still be checked. The return value has no meaning then and is compared only when nothing was
    // thrown.
    try {
        result = LoadFormStateFromFile(&form.window, file, "Form3");
    } catch (const ConversionError& e) {
        raised = true;
        QVERIFY(
            QString::fromUtf8(e.what()).endsWith(QStringLiteral(" ist kein gültiger Integerwert")));
    }
    QCOMPARE(raised, conversionError);
    if (!raised) QCOMPARE(result, present);
    QCOMPARE(form.widthEdit->text(), widthEdit);
    QCOMPARE(form.modeGroup->ItemIndex(), modeGroup);
    // A sound file is backed up whether or not anything was applied.
    QCOMPARE(ReadBytes(File("Tessaro.bak")), contents.toStdString());
}

void FormStateTest::damagedFileIsReplacedByTheBackup() {
    const std::string file = File("Tessaro.ini");
    // The [Check] section is missing, as after a write that was cut short. The values 100 and 0
    // differ from the backup's 90 and 2, so the result shows which file was used.
    WriteBytes(file, "[Form3]\r\nSektionVorhanden=1\r\nBreite=100\r\nWahl=0\r\n");
    const QByteArray backup =
        "[Form3]\r\nSektionVorhanden=1\r\nBreite=90\r\nWahl=2\r\n\r\n"
        "[Check]\r\nWroteSuccesful=1\r\n\r\n";
    WriteBytes(File("Tessaro.bak"), backup);

    MainLikeWindow form;
    QVERIFY(LoadFormStateFromFile(&form.window, file, "Form3"));
    QCOMPARE(form.widthEdit->text(), QStringLiteral("90"));
    QCOMPARE(form.modeGroup->ItemIndex(), 2);
    // The backup's bytes replaced the damaged file itself, so the next start finds a sound file.
    QCOMPARE(ReadBytes(file), backup.toStdString());
}

void FormStateTest::foreignSectionsAndEntriesSurviveInPlace() {
    const std::string file = File("Tessaro.ini");
    WriteBytes(file,
               "; a comment that goes\r\n[Other]\r\nk = v\r\nloose line\r\n[form3]\r\n"
               "Extra=1\r\nwahl=0\r\nBreite=5\r\n[Check]\r\nWroteSuccesful=1\r\n[Last]\r\nz=9\r\n");
    MainLikeWindow form;
    SaveFormStateToFile(&form.window, file, "Form3");
    // Saving rewrites the file but keeps its order. The comment goes and spaces around = are
    // removed, while the loose line stays. The section keeps its spelling [form3], the entry wahl
    // becomes Wahl=1 in its old place, and the new SektionVorhanden is added at the end of the
    // section.
    QCOMPARE(ReadBytes(file),
             std::string("[Other]\r\nk=v\r\nloose line\r\n\r\n"
                         "[form3]\r\nExtra=1\r\nWahl=1\r\nBreite=80\r\nSektionVorhanden=1\r\n\r\n"
                         "[Check]\r\nWroteSuccesful=1\r\n\r\n[Last]\r\nz=9\r\n\r\n"));
}

void FormStateTest::saveIntoAMissingFolderRaises() {
    MainLikeWindow form;
    // The save does not create the folder; it raises an error, so the caller learns that nothing
    // was stored.
    QVERIFY_THROWS_EXCEPTION(IoError,
                             SaveFormStateToFile(&form.window, File("gone/Tessaro.ini"), "Form3"));
}

namespace {

// One control of every stored kind, plus controls that must not be stored: an unnamed edit, a
// non-checkable action and an edit inside a frame (not the window's own).
struct KindsWindow {
    // Creation order is part of the test: the entries are expected in the file in this same order.
    KindsWindow() {
        window.setObjectName(QStringLiteral("Kinds"));
        edit = MainLikeWindow::Named(new QLineEdit(&window), "Edit");
        new QLineEdit(&window);
        labeled = MainLikeWindow::Named(new LabeledEdit(&window), "Labeled");
        path = MainLikeWindow::Named(new PathEdit(&window), "Path");
        combo = MainLikeWindow::Named(new QComboBox(&window), "Combo");
        combo->addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
        check = MainLikeWindow::Named(new QCheckBox(&window), "Check");
        radio = MainLikeWindow::Named(new RadioGroup(&window), "Radio");
        radio->SetItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        list = MainLikeWindow::Named(new QListWidget(&window), "List");
        list->addItems({QStringLiteral("x"), QStringLiteral("y")});
        checks = MainLikeWindow::Named(new CheckListBox(&window), "Checks");
        for (const char* item : {"p", "q", "r"}) checks->AddItem(QString::fromLatin1(item));
        action = MainLikeWindow::Named(new QAction(&window), "Action");
        action->setCheckable(true);
        MainLikeWindow::Named(new QAction(&window), "Plain");
        when = MainLikeWindow::Named(new QDateTimeEdit(&window), "When");
        slider = MainLikeWindow::Named(new QSlider(&window), "Slider");
        slider->setRange(0, 100);
        auto* frame = new QGroupBox(&window);
        MainLikeWindow::Named(new QLineEdit(frame), "Inner");
    }

    // Moves the controls away from their starting state, for example the combo to index 1 where a
    // newly filled one stands at 0, so a restore that did nothing would be noticed.
    void Fill() {
        edit->setText(QStringLiteral("hello w\u00F6rld"));
        labeled->setText(QStringLiteral("lab"));
        path->SetPath(QStringLiteral("/srv/x"));
        combo->setCurrentIndex(1);
        check->setChecked(true);
        radio->SetItemIndex(2);
        list->setCurrentRow(1);
        checks->SetChecked(0, true);
        checks->SetChecked(2, true);
        action->setChecked(true);
        when->setDateTime(QDateTime(QDate(2023, 3, 15), QTime(6, 0)));
        slider->setValue(42);
    }

    QWidget window;
    QLineEdit* edit;
    LabeledEdit* labeled;
    PathEdit* path;
    QComboBox* combo;
    QCheckBox* check;
    RadioGroup* radio;
    QListWidget* list;
    CheckListBox* checks;
    QAction* action;
    QDateTimeEdit* when;
    QSlider* slider;
};

}  // namespace

void FormStateTest::everyKindRoundTrips() {
    const std::string file = File("kinds.ini");
    {
        KindsWindow saved;
        saved.Fill();
        SaveFormStateToFile(&saved.window, file, "Kinds");
    }
    const IniFile ini(file);
    // Some controls write several entries: the combo its text and, under ComboI, its index; the
    // check list its item count and then one entry per item. The unnamed edit, Plain and Inner
    // must not appear.
    const std::vector<std::string> expectedEntries = {"SektionVorhanden",
                                                      "Edit",
                                                      "Labeled",
                                                      "Path",
                                                      "Combo",
                                                      "ComboI",
                                                      "Check",
                                                      "Radio",
                                                      "List",
                                                      "Checks",
                                                      "Checks0",
                                                      "Checks1",
                                                      "Checks2",
                                                      "Action",
                                                      "When",
                                                      "Slider"};
    QCOMPARE(ini.EntryNames("Kinds"), expectedEntries);
    QCOMPARE(ini.ReadString("Kinds", "Edit", ""), std::string("hello w\u00F6rld"));
    QCOMPARE(ini.ReadString("Kinds", "Combo", ""), std::string("two"));
    QCOMPARE(ini.ReadString("Kinds", "ComboI", ""), std::string("1"));
    QCOMPARE(ini.ReadString("Kinds", "Checks", ""), std::string("3"));
    QCOMPARE(ini.ReadString("Kinds", "Checks1", ""), std::string("0"));
    // 15 March 2023 is day 45000 in this count, and six in the morning is a quarter of a day.
    QCOMPARE(ini.ReadFloat("Kinds", "When", 0), 45000.25);

    KindsWindow restored;
    QVERIFY(LoadFormStateFromFile(&restored.window, file, "Kinds"));
    QCOMPARE(restored.edit->text(), QStringLiteral("hello w\u00F6rld"));
    QCOMPARE(restored.labeled->text(), QStringLiteral("lab"));
    QCOMPARE(restored.path->Path(), QStringLiteral("/srv/x"));
    QCOMPARE(restored.combo->currentIndex(), 1);
    QVERIFY(restored.check->isChecked());
    QCOMPARE(restored.radio->ItemIndex(), 2);
    QCOMPARE(restored.list->currentRow(), 1);
    QVERIFY(restored.checks->IsChecked(0));
    QVERIFY(!restored.checks->IsChecked(1));
    QVERIFY(restored.checks->IsChecked(2));
    QVERIFY(restored.action->isChecked());
    QCOMPARE(restored.when->dateTime(), QDateTime(QDate(2023, 3, 15), QTime(6, 0)));
    QCOMPARE(restored.slider->value(), 42);
}

void FormStateTest::checkListIgnoresStoredItemsBeyondItsOwn() {
    const std::string file = File("checks.ini");
    WriteBytes(file,
               "[Kinds]\r\nSektionVorhanden=1\r\nChecks=5\r\nChecks0=1\r\nChecks1=1\r\n"
               "Checks2=1\r\nChecks3=1\r\nChecks4=1\r\nList=7\r\n[Check]\r\nWroteSuccesful=1\r\n");
    KindsWindow form;
    // Selects a row first, so that the -1 checked below shows the load cleared the selection.
    form.list->setCurrentRow(0);
    QVERIFY(LoadFormStateFromFile(&form.window, file, "Kinds"));
    QCOMPARE(form.checks->ItemCount(), 3);
    // Five items are stored but the control has three: the first three states are applied and no
    // items are added.
    for (int i = 0; i < 3; ++i) QVERIFY(form.checks->IsChecked(i));
    // A list row beyond the list selects nothing.
    QCOMPARE(form.list->currentRow(), -1);

    WriteBytes(file,
               "[Kinds]\r\nSektionVorhanden=1\r\nChecks=1\r\nChecks0=0\r\nChecks1=0\r\n"
               "[Check]\r\nWroteSuccesful=1\r\n");
    QVERIFY(LoadFormStateFromFile(&form.window, file, "Kinds"));
    QVERIFY(!form.checks->IsChecked(0));
    // The stored count of 1 limits the restore to the first item. Checks1=0 is present in the file
    // but is not read, so the second item stays checked from the load before.
    QVERIFY(form.checks->IsChecked(1));
}

void FormStateTest::comboKeepsItsIndexForAnUnknownText() {
    const std::string file = File("combo.ini");
    WriteBytes(file,
               "[Kinds]\r\nSektionVorhanden=1\r\nCombo=four\r\nComboI=2\r\n"
               "[Check]\r\nWroteSuccesful=1\r\n");
    KindsWindow form;
    QVERIFY(LoadFormStateFromFile(&form.window, file, "Kinds"));
    // The text four is not among the items, so the stored index 2 decides.
    QCOMPARE(form.combo->currentIndex(), 2);

    // An editable combo takes the text as it stands.
    form.combo->setEditable(true);
    QVERIFY(LoadFormStateFromFile(&form.window, file, "Kinds"));
    QCOMPARE(form.combo->currentText(), QStringLiteral("four"));
}

void FormStateTest::usesTheSettingsFileAndTheWindowName() {
    const std::string home = dir_->path().toStdString();
    // Has to run before the settings file name is asked for. The lookup answers only HOME and
    // TMPDIR and reports every other variable as unset, so the real user's folders stay out of the
    // test.
    InitUserFolders(FolderSources{"/usr/bin/tessaro",
                                  [home](const std::string& name) -> std::optional<std::string> {
                                      if (name == "HOME" || name == "TMPDIR") return home;
                                      return std::nullopt;
                                  },
                                  [] { return std::string("host"); }});
    QCOMPARE(SettingsFileName(), home + "/.config/Orvanta/tessaro/tessaro.ini");

    MainLikeWindow form;
    form.modeGroup->SetItemIndex(0);
    // Neither a file nor a section is passed: the path comes from the folders set up above.
    SaveFormState(&form.window);
    QVERIFY(ReadBytes(SettingsFileName()).find("Wahl=0") != std::string::npos);

    MainLikeWindow next;
    QVERIFY(LoadFormState(&next.window));
    QCOMPARE(next.modeGroup->ItemIndex(), 0);
    QVERIFY(std::filesystem::exists(home + "/.config/Orvanta/tessaro/tessaro.bak"));
}

void FormStateTest::daysSince1899_data() {
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<double>("days");

    QTest::newRow("epoch") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << 0.0;
    QTest::newRow("noon after") << QDateTime(QDate(1900, 1, 1), QTime(12, 0)) << 2.5;
    // The day part counts backwards but the time is still added as a forward fraction: 29 December
    // is day -1 and six o'clock is .25, written together as -1.25. Plain arithmetic would give
    // -0.75.
    QTest::newRow("before epoch counts back, time forward")
        << QDateTime(QDate(1899, 12, 29), QTime(6, 0)) << -1.25;
    QTest::newRow("recent") << QDateTime(QDate(2023, 3, 15), QTime(18, 0)) << 45000.75;
}

void FormStateTest::daysSince1899() {
    QFETCH(QDateTime, dateTime);
    QFETCH(double, days);
    // Both directions are checked with the same pair. The times are quarters of a day, which a
    // double holds exactly.
    QCOMPARE(DateTimeToDays(dateTime), days);
    QCOMPARE(DaysToDateTime(days), dateTime);
}

QTEST_MAIN(FormStateTest)
#include "FormStateTest.moc"
