// The about dialog, headless: texts in both languages, labels refreshed at each showing, hints,
// layout, the desktop hand-offs and the update check wired to the dialog's message boxes.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/DocumentOpener.h"
#include "platform/Version.h"
#include "support/Loopback.h"
#include "ui/AboutDialog.h"
#include "ui/Dialogs.h"

namespace {

using tessaro::AboutDialog;
using tessaro::FileVersion;

// Stands in for the desktop. The request is noted before the throw, so a failed attempt still
// shows up in `opened`; the failing row of downloadThroughTheDialog relies on that order.
class RecordingOpener final : public tessaro::DocumentOpener {
  public:
    void Open(const std::string& pathOrUrl) override {
        opened.push_back(pathOrUrl);
        if (fails) throw std::runtime_error("no handler for " + pathOrUrl);
    }
    std::vector<std::string> opened;
    bool fails = false;
};

// Answers in place of a person; records every message box.
class AnsweringDialogs final : public tessaro::Dialogs {
  public:
    std::optional<QString> OpenPicture(QWidget*, const QStringList&, QString&) override {
        return std::nullopt;
    }
    // The filters are joined into one string, so each call becomes a flat list of four strings
    // that a test can compare in one go. The parent and the caption are not kept.
    std::optional<QString> SaveFile(QWidget*, const QString&, const QString& folder,
                                    const QString& proposedName, const QString& defaultSuffix,
                                    const QStringList& filters) override {
        saveCalls << QStringList{folder, proposedName, defaultSuffix, filters.join('|')};
        return saveAnswer;
    }
    std::optional<QString> SaveFileChoosing(QWidget*, const QString&, const QString&,
                                            const QStringList&, QString&) override {
        return std::nullopt;
    }
    void Error(QWidget*, const QString&, const QString& text) override { errors << text; }
    // The text is recorded before onMessage runs, so a hook already finds it in the list. The
    // caller waits meanwhile, which lets a hook look at the dialog in the middle of a check.
    // Question works the same way; Error only records.
    void Information(QWidget*, const QString&, const QString& text) override {
        informations << text;
        if (onMessage) onMessage();
    }
    bool Question(QWidget*, const QString&, const QString& text) override {
        questions << text;
        if (onMessage) onMessage();
        return answerYes;
    }

    // Questions are declined and no save name is given unless a test sets these first.
    bool answerYes = false;
    std::optional<QString> saveAnswer;
    QList<QStringList> saveCalls;     // folder, proposed name, suffix, filters
    std::function<void()> onMessage;  // runs inside every message box
    QStringList errors;
    QStringList informations;
    QStringList questions;
};

// A version source whose answer a test changes between two showings.
class SwitchableVersion final : public tessaro::VersionSource {
  public:
    std::optional<FileVersion> Read() const override { return value; }
    // Empty stands for a program without readable version information.
    std::optional<FileVersion> value;
};

using tessaro::test::ClosedPort;

using tessaro::test::LoopbackHttpServer;

// A version file that announces 1,1 and then takes its time: at 50 ms a byte the blanks after
// the line end keep the transfer going for ten seconds.
const std::string kSlowVersionFile = "1,1\n" + std::string(196, ' ');
// Also paces the 200-byte archive of closingTheDialogStopsTheDownload: 200 times 50 ms is ten
// seconds, far longer than the 300 ms after which the tests step in.
constexpr std::chrono::milliseconds kTrickle{50};

// The word size comes from the build, so the expected text follows it: " (64 Bit)" in a 64-bit
// build. The leading blank belongs to the suffix.
QString BitSuffix() {
    return QStringLiteral(" (%1 Bit)").arg(QSysInfo::WordSize);
}

}  // namespace

class AboutDialogTest : public QObject {
    Q_OBJECT

  private:
    // Language kind 0 gives German texts, the other kinds used here give English ones. A test that
    // names no update site gets a loopback address, so a check started by mistake stays on this
    // machine. The settings come by value, so filling the gap leaves the caller's copy alone.
    std::unique_ptr<AboutDialog> Make(unsigned languageKind = 0,
                                      tessaro::AboutDialogSettings settings = {}) {
        if (settings.updateSite.isEmpty())
            settings.updateSite = QStringLiteral("http://127.0.0.1:9");
        return std::make_unique<AboutDialog>(nullptr, dialogs_, opener_, version_, languageKind,
                                             settings);
    }

    // The program lives in `folder` and the update site is the local server's "/site".
    static tessaro::AboutDialogSettings InFolder(const QTemporaryDir& folder, int port) {
        tessaro::AboutDialogSettings settings;
        // No such file is created; the path still counts. Its folder is where saving is proposed,
        // and its name leads to tessaro.ver and tessaro.zip on the server and to Tessaro.zip as
        // the proposed file.
        settings.executablePath = folder.filePath(QStringLiteral("Tessaro"));
        settings.updateSite = QStringLiteral("http://127.0.0.1:%1/site").arg(port);
        return settings;
    }

    AnsweringDialogs dialogs_;
    RecordingOpener opener_;
    SwitchableVersion version_;

  private slots:
    // Set once, before any dialog exists. Without it Qt would fall back on the name of the test
    // program.
    void initTestCase() { QGuiApplication::setApplicationDisplayName(QStringLiteral("Tessaro")); }

    void init() {
        dialogs_ = AnsweringDialogs();
        opener_.opened.clear();
        opener_.fails = false;
        version_.value = FileVersion{1, 0, 0, 0};
    }

    void texts_data() {
        QTest::addColumn<unsigned>("kind");
        QTest::addColumn<QString>("getNew");
        QTest::addColumn<QString>("homepage");
        QTest::addColumn<QString>("mail");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("datePrefix");
        QTest::newRow("German") << 0u << "&Neue Version"
                                << "&Homepage"
                                << "&Mail" << QString::fromUtf8("Info über Tessaro") << "vom ";
        QTest::newRow("English") << 1u << "&Get new version"
                                 << "Visit &homepage"
                                 << "Send &email"
                                 << "Info about Tessaro"
                                 << "from : ";
        // French, Dutch and every other language get the English texts.
        QTest::newRow("Other") << 2u << "&Get new version"
                               << "Visit &homepage"
                               << "Send &email"
                               << "Info about Tessaro"
                               << "from : ";
    }

    // The button captions are there from construction and are checked before show. The version
    // label is filled only at showing, so it is checked after it.
    void texts() {
        QFETCH(unsigned, kind);
        const auto dialog = Make(kind);
        QCOMPARE(dialog->okButton_->text(), QStringLiteral("&OK"));
        QFETCH(QString, getNew);
        QCOMPARE(dialog->updateButton_->text(), getNew);
        QFETCH(QString, homepage);
        QCOMPARE(dialog->homepageButton_->text(), homepage);
        QFETCH(QString, mail);
        QCOMPARE(dialog->mailButton_->text(), mail);
        // Every caption fits right of its picture, also the longer English ones.
        for (const QPushButton* button : {dialog->okButton_, dialog->updateButton_,
                                          dialog->homepageButton_, dialog->mailButton_}) {
            // The & marks the shortcut letter and is not drawn, so it is taken out before
            // measuring, from a copy because remove changes the string in place. The picture takes
            // 16 pixels after a margin of 6: the OK button, 56 wide, leaves 34 for its text.
            const int width =
                button->fontMetrics().horizontalAdvance(QString(button->text()).remove('&'));
            QVERIFY2(width <= button->width() - 6 - 16, qPrintable(button->text()));
        }
        // Hints stay German in every language.
        QVERIFY(dialog->okButton_->toolTip().contains(QString::fromUtf8("Schließt diesen Dialog")));

        dialog->show();
        QFETCH(QString, caption);
        QCOMPARE(dialog->windowTitle(), caption);
        QFETCH(QString, datePrefix);
        QVERIFY2(dialog->dateLabel_->text().startsWith(datePrefix),
                 qPrintable(dialog->dateLabel_->text()));
        QCOMPARE(dialog->versionLabel_->text(), "Version : 1.0.0 Build: 0" + BitSuffix());
    }

    void labelsAtShowing() {
        tessaro::AboutDialogSettings settings;
        settings.homepage = QStringLiteral("https://example.org");
        const auto dialog = Make(0, settings);
        // Before the first showing the labels hold their design texts.
        QCOMPARE(dialog->versionLabel_->text(), QStringLiteral("version"));
        QVERIFY(dialog->versionText_.isEmpty());

        // Four different numbers, so that two swapped parts would show: the first three are joined
        // by dots and the fourth becomes the build.
        version_.value = FileVersion{2, 3, 4, 5};
        dialog->show();
        QCOMPARE(dialog->versionLabel_->text(), "Version : 2.3.4 Build: 5" + BitSuffix());
        QCOMPARE(dialog->homepageLabel_->text(), QStringLiteral("Homepage: https://example.org"));

        // Showing a visible dialog only raises it: nothing is read again.
        version_.value = FileVersion{3, 0, 0, 0};
        dialog->show();
        QCOMPARE(dialog->versionLabel_->text(), "Version : 2.3.4 Build: 5" + BitSuffix());

        // Closing hides the same instance; the next showing fills the labels anew.
        const QPointer<AboutDialog> alive(dialog.get());
        dialog->close();
        // A QPointer turns null when its object is deleted. A dialog that deleted itself on
        // closing would be caught here, before the unique_ptr deleted it a second time.
        QVERIFY(alive);
        QVERIFY(!dialog->isVisible());
        dialog->show();
        QCOMPARE(dialog->versionLabel_->text(), "Version : 3.0.0 Build: 0" + BitSuffix());

        // Without version information the earlier text stays.
        dialog->hide();
        version_.value.reset();
        dialog->show();
        QCOMPARE(dialog->versionLabel_->text(), "Version : 3.0.0 Build: 0" + BitSuffix());
    }

    // Unlike at a later showing, there is no earlier text to keep. The label shows its fixed parts
    // around an empty version, which leaves two blanks in a row before the bracket.
    void versionUnreadableAtFirstShowing() {
        version_.value.reset();
        const auto dialog = Make();
        dialog->show();
        QCOMPARE(dialog->versionLabel_->text(), "Version : " + BitSuffix());
    }

    // A time of exactly midnight is left out of the label. The row one second later pins that
    // limit: 00:00:00 gives the date alone, 00:00:01 gives date and time.
    void dateLabel_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<bool>("throughLink");
        QTest::addColumn<bool>("timeShown");
        QTest::newRow("afternoon") << QTime(15, 6, 7) << false << true;
        QTest::newRow("midnight") << QTime(0, 0, 0) << false << false;
        QTest::newRow("one second past") << QTime(0, 0, 1) << false << true;
        QTest::newRow("link followed") << QTime(9, 30, 0) << true << true;
    }

    void dateLabel() {
        QFETCH(QTime, time);
        QFETCH(bool, throughLink);
        QFETCH(bool, timeShown);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString program = folder.filePath(QStringLiteral("Tessaro"));
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QDateTime written(QDate(2021, 3, 4), time);
        // setFileTime needs an open file. Nothing is written to it, so closing has no pending data
        // to flush that would move the time forward again.
        QVERIFY(file.setFileTime(written, QFileDevice::FileModificationTime));
        file.close();
        QString started = program;
        // The link itself is made now, the program's time lies in 2021. The expected date can only
        // appear when the dialog follows the link to its target.
        if (throughLink) {
            started = folder.filePath(QStringLiteral("link"));
            QVERIFY(QFile::link(program, started));
        }

        tessaro::AboutDialogSettings settings;
        settings.executablePath = started;
        const auto dialog = Make(0, settings);
        dialog->show();
        const QLocale locale = QLocale::system();
        // The prefix follows the dialog's language, here German, but date and time follow the
        // machine's locale. Building the text with the same locale keeps the test independent of
        // where it runs.
        QString expected = "vom " + locale.toString(written.date(), QLocale::ShortFormat);
        if (timeShown) expected += ' ' + locale.toString(time, QLocale::LongFormat);
        QCOMPARE(dialog->dateLabel_->text(), expected);
    }

    void hints_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // The control name serves twice, as the name of the row and as the object name by which
        // the widget is looked up. A renamed widget therefore fails its own row.
        const auto row = [](const char* control, const char* title, const char* text) {
            QTest::newRow(control) << QString::fromUtf8(control) << QString::fromUtf8(title)
                                   << QString::fromUtf8(text);
        };
        row("Versionlabel", "Version", "Geben Sie diese Informationen bei Kontaktaufnahme an");
        row("Datumlabel", "Erstelldatum", "Speicherdatum dieser Version");
        row("Copyrightlabel", "Urheber", "Der Programmierer dieses Programmes");
        row("Homepagelabel", "Homepage", "Die Homepage mit interessanten Themen");
        row("Okbut", "Ok", "Schließt diesen Dialog");
        row("Getnewversion", "Download",
            "Holt eine neue Version dieses Programmes über das Internet");
        row("Homepagebut", "Homepage", "Ruft den Webbrowser mit der Homepage des Autors auf");
        row("Emailbut", "E-Mail", "Startet ihr Mailprogramm zum schreiben einer Mail an den Autor");
        row("Statusbar", "Status", "Fortschritt des Downloads");
    }

    void hints() {
        QFETCH(QString, control);
        QFETCH(QString, title);
        QFETCH(QString, text);
        const auto dialog = Make(1);
        // The search goes through all descendants, so the test does not depend on which container
        // holds the control. The null check must come before the first use.
        const auto* widget = dialog->findChild<QWidget*>(control);
        QVERIFY(widget != nullptr);
        QCOMPARE(widget->toolTip(), "<b>" + title + "</b><br>" + text);
        // In milliseconds: a hint stays for five seconds.
        QCOMPARE(widget->toolTipDuration(), 5000);
    }

    // Rectangles are x, y, width and height within the parent. The buttons share one line from 93
    // to 120. The status bar starts at 124 and is 19 high, which ends at 143, the height of the
    // dialog, and it spans the full width of 376.
    void layout_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("Okbut") << "Okbut" << QRect(5, 93, 56, 27);
        QTest::newRow("Getnewversion") << "Getnewversion" << QRect(72, 93, 91, 27);
        QTest::newRow("Homepagebut") << "Homepagebut" << QRect(171, 93, 83, 27);
        QTest::newRow("Emailbut") << "Emailbut" << QRect(266, 93, 90, 27);
        QTest::newRow("Statusbar") << "Statusbar" << QRect(0, 124, 376, 19);
    }

    void layout() {
        QFETCH(QString, control);
        QFETCH(QRect, geometry);
        const auto dialog = Make(1);  // the longer English captions must not move anything
        dialog->show();
        QCOMPARE(dialog->findChild<QWidget*>(control)->geometry(), geometry);
        QCOMPARE(dialog->size(), QSize(376, 143));
        // Equal limits mean that the window cannot be resized, which the fixed positions count on.
        QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    }

    void labelsLeftAligned() {
        const auto dialog = Make();
        dialog->show();
        // Each label is paired with its own top edge; the left edge of 29 is common to all four.
        const struct {
            QLabel* label;
            int top;
        } labels[] = {{dialog->versionLabel_, 7},
                      {dialog->dateLabel_, 28},
                      {dialog->copyrightLabel_, 47},
                      {dialog->homepageLabel_, 68}};
        for (const auto& l : labels) {
            QCOMPARE(l.label->pos(), QPoint(29, l.top));
            // Labels grow with their text instead of cutting it off.
            QVERIFY(l.label->width() >= l.label->sizeHint().width());
        }
    }

    void buttonsAndKeys() {
        const auto dialog = Make();
        dialog->show();
        // focusWidget names the child that holds the focus within this window, even while the
        // window is not the active one, so the check does not depend on a window manager.
        QCOMPARE(dialog->focusWidget(), dialog->okButton_);
        QVERIFY(dialog->okButton_->isDefault());
        // This chain also contains widgets that the Tab key skips, so the buttons must follow each
        // other directly, with nothing in between.
        QCOMPARE(dialog->okButton_->nextInFocusChain(), dialog->updateButton_);
        QCOMPARE(dialog->updateButton_->nextInFocusChain(), dialog->homepageButton_);
        QCOMPARE(dialog->homepageButton_->nextInFocusChain(), dialog->mailButton_);

        // A plain QDialog would close on Escape; this one must stay open. Return comes second
        // because it presses the default button and hides the dialog, after which the Escape check
        // would mean nothing.
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        QTest::keyClick(dialog.get(), Qt::Key_Return);
        QVERIFY(!dialog->isVisible());

        dialog->show();
        QTest::mouseClick(dialog->okButton_, Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
    }

    void buttonImages() {
        const auto dialog = Make();
        dialog->show();
        // The order matters: it is that of buttonIcons_, which the loop reads with the same index,
        // mail first and update last.
        const QPushButton* buttons[] = {dialog->mailButton_, dialog->homepageButton_,
                                        dialog->okButton_, dialog->updateButton_};
        QList<QImage> seen;
        for (int i = 0; i < 4; ++i) {
            const QImage image = buttons[i]->icon().pixmap(16, 16).toImage();
            QCOMPARE(image.size(), QSize(16, 16));
            QVERIFY(image.hasAlphaChannel());
            // Images compare by content, so two buttons that share one picture fail here.
            QVERIFY(!seen.contains(image));
            seen << image;
            QCOMPARE(dialog->buttonIcons_[static_cast<std::size_t>(i)].pixmap(16, 16).toImage(),
                     image);
        }
        // The picture stands 6 pixels from the button's left edge, vertically centred.
        const QImage icon = dialog->okButton_->icon().pixmap(16, 16).toImage().convertToFormat(
            QImage::Format_ARGB32);
        // Both images are brought to the same format, so that their pixels can be compared as
        // plain numbers.
        const QImage drawn =
            dialog->okButton_->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // With a button 27 high this is (27 - 16) / 2 = 5, rounded down.
        const int top = (dialog->okButton_->height() - 16) / 2;
        int opaque = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // Transparent and half-transparent pixels mix with the button's background when
                // drawn, so only fully opaque ones must come out unchanged.
                if (qAlpha(icon.pixel(x, y)) != 255) continue;
                ++opaque;
                QCOMPARE(drawn.pixel(6 + x, top + y), icon.pixel(x, y));
            }
        }
        // Guards the loop itself: a picture with hardly any opaque pixels would otherwise pass
        // with next to nothing compared.
        QVERIFY(opaque > 10);
    }

    // Clicks the two buttons that leave the program and compares everything the opener received,
    // in order. The homepage goes out as it stands, the address behind "mailto:". No message may
    // appear when the desktop accepts both.
    void desktopHandOffs() {
        tessaro::AboutDialogSettings settings;
        settings.homepage = QStringLiteral("https://example.org");
        settings.mailAddress = QStringLiteral("\"Tessaro Test\" <a@example.org>");
        const auto dialog = Make(0, settings);
        dialog->show();
        QTest::mouseClick(dialog->homepageButton_, Qt::LeftButton);
        QTest::mouseClick(dialog->mailButton_, Qt::LeftButton);
        // Quotes, blank and brackets go out unchanged.
        QCOMPARE(opener_.opened,
                 (std::vector<std::string>{"https://example.org",
                                           "mailto:\"Tessaro Test\" <a@example.org>"}));
        QVERIFY(dialogs_.informations.isEmpty());
    }

    // Homepage and mail address are left empty, so the dialog falls back on its own. Those are
    // checked by their form only: no slash at the end of the homepage, a quoted name and a
    // bracketed address for the mail.
    void builtInSettings() {
        tessaro::AboutDialogSettings settings;
        settings.updateSite = QStringLiteral("http://127.0.0.1:9");
        settings.executablePath = QStringLiteral("/opt/tools/MYTOOL.EXE");
        AboutDialog dialog(nullptr, dialogs_, opener_, version_, 0, settings);
        // The archive takes the program's name in lower case with its extension replaced:
        // MYTOOL.EXE gives mytool.zip. The path does not have to exist.
        QCOMPARE(dialog.archiveName_, QStringLiteral("mytool.zip"));
        QVERIFY(!dialog.homepage_.isEmpty());
        QVERIFY(!dialog.homepage_.endsWith('/'));
        QVERIFY(dialog.mailAddress_.startsWith('"'));
        QVERIFY(dialog.mailAddress_.endsWith('>'));
    }

    void updateCheckWithoutServer_data() {
        QTest::addColumn<unsigned>("kind");
        QTest::addColumn<int>("minor");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<QString>("message");
        // Whatever the installed version, a server that cannot be asked is never taken for one
        // that offers nothing newer.
        const QString german = QStringLiteral("Problem beim Verbinden mit dem Server");
        const QString english = QStringLiteral("Error when connecting the server!");
        QTest::newRow("same version, German") << 0u << 0 << "&Abbrechen" << german;
        QTest::newRow("same version, English") << 1u << 0 << "&Stop" << english;
        QTest::newRow("other version, German") << 0u << 1 << "&Abbrechen" << german;
        QTest::newRow("other version, English") << 1u << 1 << "&Stop" << english;
    }

    void updateCheckWithoutServer() {
        QFETCH(unsigned, kind);
        QFETCH(int, minor);
        QFETCH(QString, stop);
        QFETCH(QString, message);
        // The cast is needed because braces do not allow an int to be narrowed to 16 bits.
        version_.value = FileVersion{1, static_cast<std::uint16_t>(minor), 0, 0};
        dialogs_.answerYes = true;
        tessaro::AboutDialogSettings settings;
        // Nobody listens there: refused at once, no network involved.
        settings.updateSite = QStringLiteral("http://127.0.0.1:%1").arg(ClosedPort());
        const auto dialog = Make(kind, settings);
        dialog->show();
        const QString caption = dialog->updateButton_->text();
        QStringList captionsAtMessages;
        // Reads the caption while the message box is up, which is before the check has ended and
        // the button has got its own text back.
        dialogs_.onMessage = [&] { captionsAtMessages << dialog->updateButton_->text(); };
        // The whole check runs inside this click, which returns only when it is over. That is why
        // the results can be compared straight away, without waiting.
        QTest::mouseClick(dialog->updateButton_, Qt::LeftButton);
        QCOMPARE(dialogs_.questions, QStringList());
        QCOMPARE(dialogs_.informations, QStringList{message});
        // While the check runs its button stops it, so it can never start a second one.
        QCOMPARE(captionsAtMessages, QStringList{stop});
        QCOMPARE(dialog->updateButton_->text(), caption);
        QVERIFY(!dialog->UpdateRunning());
        // No answer came, so no length was ever announced; -1 stands for that and stays distinct
        // from an empty file of length 0.
        QCOMPARE(dialog->AnnouncedLength(), qint64{-1});
    }

    void stopButtonEndsTheCheckSilently_data() {
        QTest::addColumn<unsigned>("kind");
        QTest::addColumn<QString>("stop");
        QTest::newRow("German") << 0u << "&Abbrechen";
        QTest::newRow("English") << 1u << "&Stop";
    }

    // Presses the update button a second time while its first press is still being handled. The
    // check must then end without a question or a message, give the button its caption back and
    // leave the dialog open.
    void stopButtonEndsTheCheckSilently() {
        QFETCH(unsigned, kind);
        QFETCH(QString, stop);
        LoopbackHttpServer server({{"/site/download/tessaro.ver", kSlowVersionFile}},
                                  {{"/site/download/tessaro.ver", kTrickle}});
        tessaro::AboutDialogSettings settings;
        settings.executablePath = QStringLiteral("/opt/tessaro/Tessaro");
        settings.updateSite = QStringLiteral("http://127.0.0.1:%1/site").arg(server.port());
        const auto dialog = Make(kind, settings);
        dialog->show();
        const QString caption = dialog->updateButton_->text();

        // The timer fires inside the progress line's event processing, as a person's click would.
        QString captionWhileRunning;
        bool fits = false;
        QTimer::singleShot(300, dialog.get(), [&] {
            QPushButton* button = dialog->updateButton_;
            captionWhileRunning = button->text();
            // The result is kept and checked after the click, because a failing QVERIFY in here
            // would leave only the lambda and not the test. The stop caption has the same room as
            // the usual one: 91 - 6 - 16 = 69 pixels.
            fits = button->fontMetrics().horizontalAdvance(QString(button->text()).remove('&')) <=
                   button->width() - 6 - 16;
            QTest::mouseClick(button, Qt::LeftButton);
        });
        QTest::mouseClick(dialog->updateButton_, Qt::LeftButton);

        // Also shows that the timer fired at all: otherwise the text would still be empty.
        QCOMPARE(captionWhileRunning, stop);
        QVERIFY(fits);
        QCOMPARE(server.CompletedBodies("/site/download/tessaro.ver"), 0);
        QVERIFY(dialogs_.questions.isEmpty());
        QVERIFY(dialogs_.informations.isEmpty());
        QVERIFY(!dialog->UpdateRunning());
        QCOMPARE(dialog->updateButton_->text(), caption);
        QVERIFY(dialog->isVisible());
    }

    // Closes the dialog during the archive download. Only the archive is slowed down; the version
    // file comes at once, so the question is reached quickly and the closing falls into the second
    // transfer.
    void closingTheDialogStopsTheDownload() {
        const std::string archive(200, 'Z');
        LoopbackHttpServer server(
            {{"/site/download/tessaro.ver", "1,1"}, {"/site/download/tessaro.zip", archive}},
            {{"/site/download/tessaro.zip", kTrickle}});
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const tessaro::AboutDialogSettings settings = InFolder(folder, server.port());
        dialogs_.answerYes = true;
        // A usable name is ready, so a save that should not happen would not fail for lack of an
        // answer and would leave a file to be found below.
        dialogs_.saveAnswer = folder.filePath(QStringLiteral("update.zip"));
        const auto dialog = Make(0, settings);
        dialog->show();
        // Yes to the question, then the close box while the archive trickles in.
        bool armed = false;
        // The timer starts from the first message box, the question, and not from the click, so
        // the 300 ms run while the archive is on its way. Later boxes run this hook too; the flag
        // keeps them from starting another timer.
        dialogs_.onMessage = [&] {
            if (armed) return;
            armed = true;
            QTimer::singleShot(300, dialog.get(), [&] { dialog->close(); });
        };
        QTest::mouseClick(dialog->updateButton_, Qt::LeftButton);

        QCOMPARE(dialogs_.questions.size(), 1);
        QVERIFY(!dialog->isVisible());
        QVERIFY(!dialog->UpdateRunning());
        QCOMPARE(server.CompletedBodies("/site/download/tessaro.zip"), 0);
        // Nothing comes up later on its own, nothing is saved or handed to the desktop.
        QVERIFY(dialogs_.saveCalls.isEmpty());
        QVERIFY(dialogs_.informations.isEmpty());
        QVERIFY(opener_.opened.empty());
        // Hidden files are listed as well, so a partial download under a dotted name would be
        // noticed. The folder was empty at the start.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        // The dialog stays usable: shown again, its button starts a check as before.
        dialog->show();
        QCOMPARE(dialog->updateButton_->text(), QStringLiteral("&Neue Version"));
    }

    void downloadThroughTheDialog_data() {
        QTest::addColumn<bool>("desktopFails");
        QTest::newRow("archive opened") << false;
        QTest::newRow("desktop cannot open it") << true;
    }

    // Follows an update from the version check through the save dialog and the download to the
    // opened archive and the closing instructions. The second row repeats it with a desktop that
    // refuses the archive: the file must be saved all the same.
    void downloadThroughTheDialog() {
        QFETCH(bool, desktopFails);
        std::string archive;
        // The 300 bytes run through all values from 0 to 255 and then from 0 to 43 again. A
        // transfer that stopped at a zero byte or converted line ends would change the file.
        for (int i = 0; i < 300; ++i) archive += static_cast<char>(i % 256);
        LoopbackHttpServer server(
            {{"/site/download/tessaro.ver", "1,1\r\n"}, {"/site/download/tessaro.zip", archive}});
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const tessaro::AboutDialogSettings settings = InFolder(folder, server.port());
        dialogs_.answerYes = true;
        // The chosen name ends in .exe on purpose: the file must land as update.zip, with the
        // extension replaced.
        dialogs_.saveAnswer = folder.filePath(QStringLiteral("update.exe"));
        opener_.fails = desktopFails;

        const auto dialog = Make(0, settings);
        dialog->show();
        QTest::mouseClick(dialog->updateButton_, Qt::LeftButton);

        QCOMPARE(dialogs_.saveCalls.size(), 1);
        QCOMPARE(dialogs_.saveCalls[0],
                 (QStringList{folder.path(), folder.filePath(QStringLiteral("Tessaro.zip")),
                              QStringLiteral("zip"), QStringLiteral("Alles (*.*)")}));
        const QString saved = folder.filePath(QStringLiteral("update.zip"));
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray::fromStdString(archive));
        // Holds in both rows, since the opener notes the path before it throws.
        QCOMPARE(opener_.opened, std::vector<std::string>{saved.toStdString()});

        const QString p = QLocale::system().decimalPoint();
        // Versions appear with two decimals and the decimal sign of the machine's locale:
        // installed 1.0 becomes 1.00, and the 1,1 of the server becomes 1.10, or 1,00 and 1,10
        // with a comma.
        QStringList expected{"Installierte Version 1" + p + "00\nVersion auf dem Server 1" + p +
                             "10\nBitte beenden Sie nun zuerst dieses Programm.\n"
                             "Danach entpacken Sie nun die Dateien im Zip Archiv in ihr "
                             "Programmverzeichnis"};
        if (desktopFails) {
            // The complaint comes first and the instructions still follow, because the archive is
            // on disk and can be unpacked by hand.
            expected.prepend(QString::fromUtf8("ZIP Entpacker kann nicht geöffnet werden !"));
        }
        QCOMPARE(dialogs_.informations, expected);

        // The last progress line stays, also over closing and showing again.
        QCOMPARE(dialog->AnnouncedLength(), qint64{300});
        QCOMPARE(dialog->StatusText(), QStringLiteral("Heruntergeladen 300 von 300 Bytes"));
        dialog->close();
        dialog->show();
        QCOMPARE(dialog->StatusText(), QStringLiteral("Heruntergeladen 300 von 300 Bytes"));
    }
};

// Supplies main, which creates the application object before any widget and runs the slots. The
// moc file has to be included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(AboutDialogTest)
#include "AboutDialogTest.moc"
