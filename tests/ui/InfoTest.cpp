// The about dialog, headless: texts in both languages, labels refreshed at each showing, hints,
// layout, the desktop hand-offs and the update check wired to the dialog's message boxes.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/DocumentOpener.h"
#include "support/Loopback.h"
#include "platform/Version.h"
#include "ui/Dialogs.h"
#include "ui/Info.h"

namespace {

using tessaro::FileVersion;
using tessaro::Tinfodialog;

// Notes the target before it throws, so a refused hand-off still appears in opened.
// downloadThroughTheDialog relies on this and expects the same list whether or not the desktop
// fails.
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
    // Acts like a cancelled file choice and leaves the QString reference untouched.
    std::optional<QString> OpenPicture(QWidget*, const QStringList&, QString&) override {
        return std::nullopt;
    }
    // Hands saveAnswer back exactly as the test set it, without applying the suffix. Any change of
    // extension, such as update.exe becoming update.zip in downloadThroughTheDialog, therefore
    // comes from the code under test. An unset saveAnswer is returned as nullopt.
    std::optional<QString> SaveFile(QWidget*, const QString&, const QString& folder,
                                    const QString& proposedName, const QString& defaultSuffix,
                                    const QStringList& filters) override {
        saveCalls << QStringList{folder, proposedName, defaultSuffix, filters.join('|')};
        return saveAnswer;
    }
    void Error(QWidget*, const QString&, const QString& text) override { errors << text; }
    void Information(QWidget*, const QString&, const QString& text) override {
        informations << text;
        if (onMessage) onMessage();
    }
    // answerYes is read after onMessage has run, so a callback may still change the answer to the
    // question being asked.
    bool Question(QWidget*, const QString&, const QString& text) override {
        questions << text;
        if (onMessage) onMessage();
        return answerYes;
    }

    bool answerYes = false;
    std::optional<QString> saveAnswer;
    QList<QStringList> saveCalls;     // folder, proposed name, suffix, filters
    // Called by Information and Question once the text is stored, while the caller still waits for
    // the box to return. That makes it the place to look at the dialog's state in the middle of an
    // operation. Error does not call it.
    std::function<void()> onMessage;  // runs inside every message box
    QStringList errors;
    QStringList informations;
    QStringList questions;
};

// A version source whose answer a test changes between two showings.
class SwitchableVersion final : public tessaro::VersionSource {
  public:
    // Hands out the present value at each call, so a label that keeps its old text shows that the
    // dialog did not take a new reading.
    std::optional<FileVersion> Read() const override { return value; }
    // nullopt stands for a program without readable version information.
    std::optional<FileVersion> value;
};

using tessaro::test::ClosedPort;

// Serves fixed files over HTTP/1.1 on 127.0.0.1 from a thread of its own, one request per
// connection, with their length announced.
class TinyServer {
  public:
    // Binds, listens and learns the port before the thread starts, so Serve finds the members
    // ready and port() is valid as soon as the constructor returns.
    explicit TinyServer(std::map<std::string, std::string> files) : files_(std::move(files)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Zero-initialised, so the port stays 0 and the system picks a free one. Tests can then
        // run side by side without agreeing on a number.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The order matters: getsockname can only report the chosen port after bind. Once listen
        // has succeeded, clients queue up even if the thread has not reached accept yet.
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 8) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("cannot listen on 127.0.0.1");
        }
        port_ = ntohs(address.sin_port);
        // The thread keeps a pointer to this object, so the server has to stay where it was built
        // until the destructor has joined it.
        thread_ = std::thread([this] { Serve(); });
    }
    // Stops in a fixed order: raise the flag, shut the listener down so that a waiting accept
    // returns, join, and only then close. Closing earlier could let the descriptor number be
    // reused while the thread still calls accept on it.
    ~TinyServer() {
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        // Also waits for an Answer in progress, so a client should have finished or closed its
        // connection before the server goes out of scope.
        thread_.join();
        ::close(listener_);
    }
    int port() const { return port_; }

  private:
    // Handles connections strictly one after another; the next client waits in the listen queue
    // until the current one is answered and closed.
    void Serve() {
        while (!stop_) {
            const int connection = ::accept(listener_, nullptr, nullptr);
            // Goes back to the loop condition instead of leaving. After the destructor's shutdown,
            // accept fails here and the raised stop_ then ends the loop.
            if (connection < 0) continue;
            Answer(connection);
            ::close(connection);
        }
    }
    // Reads up to the blank line that ends the request headers, looks the path up and writes one
    // response. The caller closes the connection, also after an early return.
    void Answer(int connection) {
        std::string request;
        char buffer[1024];
        // A request may arrive in several pieces and the blank line may be split between two
        // reads, so the search covers all the text collected so far.
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::read(connection, buffer, sizeof buffer);
            // Zero means the client closed before finishing its request, a negative value that
            // reading failed; neither gets a response.
            if (n <= 0) return;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        std::istringstream line(request);
        std::string method;
        std::string path;
        // From "GET /site/download/tessaro.ver HTTP/1.1" this takes "GET" and
        // "/site/download/tessaro.ver"; the protocol version is left unread.
        line >> method >> path;
        const auto file = files_.find(path);
        // An unknown path yields an empty body, so the 404 response announces a length of 0. The
        // lookup needs no lock because files_ does not change after construction.
        const std::string body = file == files_.end() ? std::string() : file->second;
        std::string response =
            file == files_.end() ? "HTTP/1.1 404 Not Found\r\n" : "HTTP/1.1 200 OK\r\n";
        // The length is that of the file even for HEAD, so a client can learn the size, 300 for
        // the test archive, without fetching the content.
        response +=
            "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
        // The body is appended as a std::string with its own length, so zero bytes inside an
        // archive do not cut it short.
        if (method != "HEAD") response += body;
        // write may accept only part of the data; sent remembers how much has gone out and the
        // loop continues from there.
        for (std::size_t sent = 0; sent < response.size();) {
            const ssize_t n = ::write(connection, response.data() + sent, response.size() - sent);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }

    // Keyed by the full request path with its leading slash; the match is exact and
    // case-sensitive.
    std::map<std::string, std::string> files_;
    int listener_ = -1;
    int port_ = 0;
    // Atomic because the destructor sets it in the test's thread while Serve reads it in the
    // server's.
    std::atomic<bool> stop_{false};
    // Declared last, so the members that Serve uses are initialised before it and destroyed after
    // it.
    std::thread thread_;
};

// Follows the word size of the test build: a 64-bit build gives " (64 Bit)", with the leading
// blank included.
QString BitSuffix() {
    return QStringLiteral(" (%1 Bit)").arg(QSysInfo::WordSize);
}

}  // namespace

class InfoTest : public QObject {
    Q_OBJECT

  private:
    // Builds a parentless dialog that the returned pointer owns. The settings come by value, so
    // filling in the site below does not alter the caller's copy.
    std::unique_ptr<Tinfodialog> Make(unsigned languageKind = 0,
                                      tessaro::InfoSettings settings = {}) {
        // Without a site of its own a test gets a loopback address, which keeps an update check
        // from reaching a real server.
        if (settings.updateSite.isEmpty())
            settings.updateSite = QStringLiteral("http://127.0.0.1:9");
        return std::make_unique<Tinfodialog>(nullptr, dialogs_, opener_, version_, languageKind,
                                             settings);
    }

    // The dialog works with these very objects: tests change them after construction and expect it
    // to notice. They are members of the fixture and so outlive the dialogs, which are local to
    // the tests.
    AnsweringDialogs dialogs_;
    RecordingOpener opener_;
    SwitchableVersion version_;

  private slots:
    // Set before the first dialog is built; the captions expected in texts() contain this name.
    void initTestCase() { QGuiApplication::setApplicationDisplayName(QStringLiteral("Tessaro")); }

    // Replacing dialogs_ as a whole also drops onMessage. That matters because the callback in
    // updateCheckWithoutServer refers to local variables that are gone once the test returns.
    void init() {
        dialogs_ = AnsweringDialogs();
        opener_.opened.clear();
        opener_.fails = false;
        // Installed version 1.0.0 build 0 is the starting point; tests that need another one, or
        // none, change it themselves.
        version_.value = FileVersion{1, 0, 0, 0};
    }

    void texts_data() {
        // The column type must match QFETCH exactly, hence the unsigned literals 0u, 1u and 2u in
        // the rows.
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

    void texts() {
        QFETCH(unsigned, kind);
        const auto dialog = Make(kind);
        QCOMPARE(dialog->Okbut->text(), QStringLiteral("&OK"));
        QFETCH(QString, getNew);
        QCOMPARE(dialog->Getnewversion->text(), getNew);
        QFETCH(QString, homepage);
        QCOMPARE(dialog->Homepagebut->text(), homepage);
        QFETCH(QString, mail);
        QCOMPARE(dialog->Emailbut->text(), mail);
        // Every caption fits right of its picture, also the longer English ones.
        for (const QPushButton* button :
             {dialog->Okbut, dialog->Getnewversion, dialog->Homepagebut, dialog->Emailbut}) {
            // The ampersand only marks the shortcut letter and is not drawn, so it is left out of
            // the measurement. remove() works in place, which is why it is applied to a copy.
            const int width =
                button->fontMetrics().horizontalAdvance(QString(button->text()).remove('&'));
            // Takes off the 6 pixels before the picture and its 16 pixels of width. The OK button,
            // 56 pixels wide, thus leaves 34 for its caption.
            QVERIFY2(width <= button->width() - 6 - 16, qPrintable(button->text()));
        }
        // Hints stay German in every language.
        QVERIFY(dialog->Okbut->toolTip().contains(QString::fromUtf8("Schließt diesen Dialog")));

        // The date and version labels get their real texts at showing, so show() has to come
        // before the checks on them.
        dialog->show();
        QFETCH(QString, caption);
        QCOMPARE(dialog->windowTitle(), caption);
        QFETCH(QString, datePrefix);
        // Only the prefix is compared, since this test does not fix the date that follows it;
        // dateLabel covers the full text.
        QVERIFY2(dialog->Datumlabel->text().startsWith(datePrefix),
                 qPrintable(dialog->Datumlabel->text()));
        QCOMPARE(dialog->Versionlabel->text(), "Version : 1.0.0 Build: 0" + BitSuffix());
    }

    void labelsAtShowing() {
        tessaro::InfoSettings settings;
        settings.homepage = QStringLiteral("https://example.org");
        const auto dialog = Make(0, settings);
        // Before the first showing the labels hold their design texts.
        QCOMPARE(dialog->Versionlabel->text(), QStringLiteral("version"));
        QVERIFY(dialog->Version.isEmpty());

        // Changed after the dialog was built, so finding 2.3.4 in the label proves that the
        // version is read at showing and not in the constructor.
        version_.value = FileVersion{2, 3, 4, 5};
        dialog->show();
        QCOMPARE(dialog->Versionlabel->text(), "Version : 2.3.4 Build: 5" + BitSuffix());
        QCOMPARE(dialog->Homepagelabel->text(), QStringLiteral("Homepage: https://example.org"));

        // Showing a visible dialog only raises it: nothing is read again.
        version_.value = FileVersion{3, 0, 0, 0};
        dialog->show();
        QCOMPARE(dialog->Versionlabel->text(), "Version : 2.3.4 Build: 5" + BitSuffix());

        // Closing hides the same instance; the next showing fills the labels anew.
        const QPointer<Tinfodialog> alive(dialog.get());
        // The QPointer turns null if closing deletes the dialog, so the test fails cleanly at the
        // next check instead of touching a dead object.
        dialog->close();
        QVERIFY(alive);
        QVERIFY(!dialog->isVisible());
        // Now the 3.0.0 that was ignored while the dialog stood open is picked up.
        dialog->show();
        QCOMPARE(dialog->Versionlabel->text(), "Version : 3.0.0 Build: 0" + BitSuffix());

        // Without version information the earlier text stays.
        dialog->hide();
        version_.value.reset();
        dialog->show();
        QCOMPARE(dialog->Versionlabel->text(), "Version : 3.0.0 Build: 0" + BitSuffix());
    }

    // Complements the end of labelsAtShowing: with no earlier reading to keep, the version part
    // stays blank but the label is still composed, leaving two blanks before the bracket.
    void versionUnreadableAtFirstShowing() {
        version_.value.reset();
        const auto dialog = Make();
        dialog->show();
        QCOMPARE(dialog->Versionlabel->text(), "Version : " + BitSuffix());
    }

    // A time of exactly midnight is left out of the label; one second later it is shown.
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
        // The time is set while the file is open, as setFileTime requires. Nothing is written to
        // the file, so closing it does not replace the time with the current one.
        QVERIFY(file.setFileTime(written, QFileDevice::FileModificationTime));
        file.close();
        QString started = program;
        // The link itself is created now, while its target dates from 2021. The expected text
        // therefore only matches if the dialog follows the link to the program file.
        if (throughLink) {
            started = folder.filePath(QStringLiteral("link"));
            QVERIFY(QFile::link(program, started));
        }

        tessaro::InfoSettings settings;
        settings.executablePath = started;
        const auto dialog = Make(0, settings);
        dialog->show();
        // The expectation is built with the system locale, so the test does not depend on the date
        // format of the machine it runs on.
        const QLocale locale = QLocale::system();
        QString expected = "vom " + locale.toString(written.date(), QLocale::ShortFormat);
        // The date uses the short format but the time the long one, which is what makes a single
        // second past midnight visible.
        if (timeShown) expected += ' ' + locale.toString(time, QLocale::LongFormat);
        QCOMPARE(dialog->Datumlabel->text(), expected);
    }

    void hints_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // The control's name serves both as the row name and as the object name that hints()
        // searches for. The texts go through fromUtf8 because some contain umlauts.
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
        // Built in English on purpose, to show that the hints stay German there.
        const auto dialog = Make(1);
        // Finds the widget by its object name, so renaming an object in the dialog breaks this
        // test even if the member keeps its name.
        const auto* widget = dialog->findChild<QWidget*>(control);
        QVERIFY(widget != nullptr);
        QCOMPARE(widget->toolTip(), "<b>" + title + "</b><br>" + text);
        // Milliseconds, so a hint stays for five seconds.
        QCOMPARE(widget->toolTipDuration(), 5000);
    }

    // Positions are relative to the parent widget. The status bar closes the dialog off at the
    // bottom: 124 + 19 gives the height of 143 checked in layout(), and it spans the full width of
    // 376.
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
        // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
        QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    }

    void labelsLeftAligned() {
        const auto dialog = Make();
        dialog->show();
        // The tops differ from label to label while the left edge is 29 for all four.
        const struct {
            QLabel* label;
            int top;
        } labels[] = {{dialog->Versionlabel, 7},
                      {dialog->Datumlabel, 28},
                      {dialog->Copyrightlabel, 47},
                      {dialog->Homepagelabel, 68}};
        for (const auto& l : labels) {
            QCOMPARE(l.label->pos(), QPoint(29, l.top));
            // Labels grow with their text instead of cutting it off.
            QVERIFY(l.label->width() >= l.label->sizeHint().width());
        }
    }

    void buttonsAndKeys() {
        const auto dialog = Make();
        dialog->show();
        QCOMPARE(dialog->focusWidget(), dialog->Okbut);
        QVERIFY(dialog->Okbut->isDefault());
        // Follows the Tab order from OK to the mail button; a widget inserted between two of them
        // would break the chain.
        QCOMPARE(dialog->Okbut->nextInFocusChain(), dialog->Getnewversion);
        QCOMPARE(dialog->Getnewversion->nextInFocusChain(), dialog->Homepagebut);
        QCOMPARE(dialog->Homepagebut->nextInFocusChain(), dialog->Emailbut);

        // A QDialog normally closes on Escape; this one is expected to stay open.
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        // The key goes to the dialog and not to the button, and still has to close it by way of
        // the default button.
        QTest::keyClick(dialog.get(), Qt::Key_Return);
        QVERIFY(!dialog->isVisible());

        dialog->show();
        QTest::mouseClick(dialog->Okbut, Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
    }

    void buttonImages() {
        const auto dialog = Make();
        dialog->show();
        // The order is that of ImageList1, not that of the buttons on screen: index 0 is the mail
        // picture, index 3 the download picture. The loop compares both by the same index.
        const QPushButton* buttons[] = {dialog->Emailbut, dialog->Homepagebut, dialog->Okbut,
                                        dialog->Getnewversion};
        QList<QImage> seen;
        for (int i = 0; i < 4; ++i) {
            const QImage image = buttons[i]->icon().pixmap(16, 16).toImage();
            QCOMPARE(image.size(), QSize(16, 16));
            QVERIFY(image.hasAlphaChannel());
            // QImage compares by content, so this catches two buttons showing the same picture.
            QVERIFY(!seen.contains(image));
            seen << image;
            QCOMPARE(dialog->ImageList1[static_cast<std::size_t>(i)].pixmap(16, 16).toImage(),
                     image);
        }
        // The picture stands 6 pixels from the button's left edge, vertically centred.
        const QImage icon =
            dialog->Okbut->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        // Both images are brought to the same format so that their pixels can be compared
        // directly.
        const QImage drawn = dialog->Okbut->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // With a height of 27 the integer division gives (27 - 16) / 2 = 5, so the picture covers
        // rows 5 to 20 of the button.
        const int top = (dialog->Okbut->height() - 16) / 2;
        int opaque = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // Partly transparent pixels mix with the button's background and cannot be
                // predicted here, so only fully opaque ones are compared.
                if (qAlpha(icon.pixel(x, y)) != 255) continue;
                ++opaque;
                QCOMPARE(drawn.pixel(6 + x, top + y), icon.pixel(x, y));
            }
        }
        // Without this, a picture with no opaque pixels would skip each comparison and the test
        // would pass without checking anything.
        QVERIFY(opaque > 10);
    }

    // The opener records in click order, so the homepage must come first and the mail address,
    // prefixed with "mailto:", second. A successful hand-off shows no message box.
    void desktopHandOffs() {
        tessaro::InfoSettings settings;
        settings.homepage = QStringLiteral("https://example.org");
        settings.mailAddress = QStringLiteral("\"Tessaro Test\" <a@example.org>");
        const auto dialog = Make(0, settings);
        dialog->show();
        QTest::mouseClick(dialog->Homepagebut, Qt::LeftButton);
        QTest::mouseClick(dialog->Emailbut, Qt::LeftButton);
        // Quotes, blank and brackets go out unchanged.
        QCOMPARE(opener_.opened,
                 (std::vector<std::string>{"https://example.org",
                                           "mailto:\"Tessaro Test\" <a@example.org>"}));
        QVERIFY(dialogs_.informations.isEmpty());
    }

    // Leaves homepage and mail address unset, so the dialog has to supply its own; the checks
    // cover only their form, not the values.
    void builtInSettings() {
        tessaro::InfoSettings settings;
        settings.updateSite = QStringLiteral("http://127.0.0.1:9");
        settings.executablePath = QStringLiteral("/opt/tools/MYTOOL.EXE");
        Tinfodialog dialog(nullptr, dialogs_, opener_, version_, 0, settings);
        // The archive name comes from the program's path: the folder is dropped, the extension
        // replaced and the rest put in lower case, so MYTOOL.EXE becomes mytool.zip.
        QCOMPARE(dialog.Zipname, QStringLiteral("mytool.zip"));
        QVERIFY(!dialog.Homepage.isEmpty());
        QVERIFY(!dialog.Homepage.endsWith('/'));
        // Together with the next check this expects a quoted name followed by an address in angle
        // brackets, the form desktopHandOffs also uses.
        QVERIFY(dialog.Mailadresse.startsWith('"'));
        QVERIFY(dialog.Mailadresse.endsWith('>'));
    }

    // With no server to ask, the dialog is expected to take 1.00 as the server's version.
    // Installed 1.0 then counts as up to date, while 1.1, shown as 1.10, leads to the question
    // and, after a yes, to the connection error.
    void updateCheckWithoutServer_data() {
        QTest::addColumn<unsigned>("kind");
        QTest::addColumn<int>("minor");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QStringList>("informations");
        // The messages write versions with the system's decimal point, so the expected texts are
        // put together with the same character.
        const QString p = QLocale::system().decimalPoint();
        QTest::newRow("same version, German")
            << 0u << 0 << QStringList()
            << QStringList{
                   QStringLiteral("Derzeit befindet sich keine aktuellere Version auf dem Server")};
        QTest::newRow("same version, English")
            << 1u << 0 << QStringList()
            << QStringList{QStringLiteral("You have the actual version installed!")};
        // Lines of a message arrive as lines in the box.
        QTest::newRow("other version, German")
            << 0u << 1
            << QStringList{"Version 1" + p + "10, auf dem Server ist 1" + p + "00.\nAktualisieren?"}
            << QStringList{QStringLiteral("Problem beim Verbinden mit dem Server")};
        QTest::newRow("other version, English")
            << 1u << 1
            << QStringList{"Version 1" + p + "10, on the Server you find 1" + p +
                           "00.\ndo you want to upgrade?"}
            << QStringList{QStringLiteral("Error when connecting the server!")};
    }

    void updateCheckWithoutServer() {
        QFETCH(unsigned, kind);
        QFETCH(int, minor);
        QFETCH(QStringList, questions);
        QFETCH(QStringList, informations);
        // The cast is needed because brace initialisation does not allow narrowing an int to 16
        // bits.
        version_.value = FileVersion{1, static_cast<std::uint16_t>(minor), 0, 0};
        dialogs_.answerYes = true;
        tessaro::InfoSettings settings;
        // Nobody listens there: refused at once, no network involved.
        settings.updateSite = QStringLiteral("http://127.0.0.1:%1").arg(ClosedPort());
        const auto dialog = Make(kind, settings);
        dialog->show();
        // Once false it stays false, so a single message shown while the button was enabled is
        // enough to fail the test. The comparison of the recorded texts makes sure that at least
        // one box appeared.
        bool disabledAtEveryMessage = true;
        dialogs_.onMessage = [&] {
            disabledAtEveryMessage = disabledAtEveryMessage && !dialog->Getnewversion->isEnabled();
        };
        // The whole check runs within this click, so its results can be compared right afterwards
        // without waiting.
        QTest::mouseClick(dialog->Getnewversion, Qt::LeftButton);
        QCOMPARE(dialogs_.questions, questions);
        QCOMPARE(dialogs_.informations, informations);
        QVERIFY(disabledAtEveryMessage);
        QVERIFY(dialog->Getnewversion->isEnabled());
        // Stays at -1 when no file length could be obtained.
        QCOMPARE(dialog->Filelen(), -1);
    }

    void downloadThroughTheDialog_data() {
        QTest::addColumn<bool>("desktopFails");
        QTest::newRow("archive opened") << false;
        QTest::newRow("desktop cannot open it") << true;
    }

    void downloadThroughTheDialog() {
        QFETCH(bool, desktopFails);
        std::string archive;
        // Gives the bytes 0 to 255 followed by 0 to 43. Zero bytes and line-end characters are
        // among them, so any text conversion on the way to disk would show up in the comparison.
        for (int i = 0; i < 300; ++i) archive += static_cast<char>(i % 256);
        // "1,1" is read as version 1.10, which differs from the installed 1.00, so the dialog
        // offers the download.
        TinyServer server(
            {{"/site/download/tessaro.ver", "1,1\r\n"}, {"/site/download/tessaro.zip", archive}});
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        tessaro::InfoSettings settings;
        // No such file is created; the path provides the folder and the name for the save
        // proposal.
        settings.executablePath = folder.filePath(QStringLiteral("Tessaro"));
        settings.updateSite = QStringLiteral("http://127.0.0.1:%1/site").arg(server.port());
        dialogs_.answerYes = true;
        // Deliberately the wrong extension: the file is expected on disk as update.zip.
        dialogs_.saveAnswer = folder.filePath(QStringLiteral("update.exe"));
        opener_.fails = desktopFails;

        const auto dialog = Make(0, settings);
        dialog->show();
        QTest::mouseClick(dialog->Getnewversion, Qt::LeftButton);

        QCOMPARE(dialogs_.saveCalls.size(), 1);
        // The proposal keeps the program's capital letter, Tessaro.zip, while the server is asked
        // for the lower-case tessaro.zip.
        QCOMPARE(dialogs_.saveCalls[0],
                 (QStringList{folder.path(), folder.filePath(QStringLiteral("Tessaro.zip")),
                              QStringLiteral("zip"), QStringLiteral("Alles (*.*)")}));
        const QString saved = folder.filePath(QStringLiteral("update.zip"));
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray::fromStdString(archive));
        // Holds for both rows, as the opener records the path before it throws.
        QCOMPARE(opener_.opened, std::vector<std::string>{saved.toStdString()});

        const QString p = QLocale::system().decimalPoint();
        QStringList expected{"Installierte Version 1" + p + "00\nVersion auf dem Server 1" + p +
                             "10\nBitte beenden Sie nun zuerst dieses Programm.\n"
                             "Danach entpacken Sie nun die Dateien im Zip Archiv in ihr "
                             "Programmverzeichnis"};
        // A failed hand-off adds its own message in front but does not stop the instructions from
        // following, so the error must be handled inside the dialog.
        if (desktopFails) {
            expected.prepend(QString::fromUtf8("ZIP Entpacker kann nicht geöffnet werden !"));
        }
        QCOMPARE(dialogs_.informations, expected);

        // The last progress line stays, also over closing and showing again.
        QCOMPARE(dialog->Filelen(), 300);
        QCOMPARE(dialog->StatusText(), QStringLiteral("Heruntergeladen 300 von 300 Bytes"));
        dialog->close();
        dialog->show();
        QCOMPARE(dialog->StatusText(), QStringLiteral("Heruntergeladen 300 von 300 Bytes"));
    }
};

// Supplies main() with the application object that widgets need. The moc file is included after it
// because a class with Q_OBJECT is defined in this source file itself.
QTEST_MAIN(InfoTest)
#include "InfoTest.moc"
