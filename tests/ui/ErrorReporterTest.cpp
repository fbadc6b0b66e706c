// The error reporter: what each button of the error box does, what the report holds, how the
// mail is built, and how the report file stays within its cap.

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/Fakes.h"
#include "ui/BugReportFile.h"
#include "ui/ErrorReporter.h"

using namespace tessaro;
using namespace tessaro::testing;

// QTest carries the scripted button lists through a data column, which needs the vector known to
// Qt's metatype system. The macro has to stand outside any namespace and ahead of the first column
// that uses the type.
Q_DECLARE_METATYPE(std::vector<ErrorChoice>)

namespace {

constexpr std::size_t kCap = ErrorReporter::kMaxReportFileBytes;

// Binary mode keeps the line ends as written, which the CR checks and byte counts below depend on.
// A file that cannot be opened yields an empty string.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A report of exactly `size` bytes in the file's own layout, tagged so it can be found again.
std::string FakeReport(const std::string& tag, std::size_t size) {
    std::string report = std::string(kBugReportMarker) + "\n" + tag + "\n";
    while (report.size() + 41 <= size) report += std::string(40, 'x') + "\n";
    // The 41-byte lines leave a rest, which becomes one last line, with one byte of it used for
    // the line end. With 100 bytes to fill, two lines take 82 and this one adds 17 y and a
    // newline.
    report += std::string(size - report.size() - 1, 'y') + "\n";
    return report;
}

// One reporter wired to recording fakes. The members are built in declaration order, so the fakes
// and the path exist before the reporter that takes them, and the tests read what the fakes
// recorded after a Report or Guard call. The temporary folder belongs to the test and has to
// outlive the harness.
struct Harness {
    ScriptedErrorBox box;
    RecordingOpener opener;
    RecordingAppControl app;
    std::filesystem::path file;
    ErrorReporter reporter;

    explicit Harness(const QTemporaryDir& dir)
        : file(std::filesystem::path(dir.path().toStdString()) / "bugreport.txt"),
          reporter(box, opener, app, ReportSettings{"1.0.0.0", "support@orvanta.example", file}) {}
};

}  // namespace

// QTest runs the private slots as tests, and a slot with the suffix _data supplies the rows for
// the slot of the same name. Tests that touch the disk make their own temporary folder, so no
// report file is shared between them.
class ErrorReporterTest : public QObject {
    Q_OBJECT

  private slots:
    void buttons_data() {
        QTest::addColumn<std::vector<ErrorChoice>>("pressed");
        QTest::addColumn<int>("boxesShown");
        QTest::addColumn<int>("mailsOpened");
        QTest::addColumn<int>("reportsShown");
        QTest::addColumn<QString>("appEvents");

        using C = ErrorChoice;
        QTest::newRow("continue") << std::vector{C::Continue} << 1 << 0 << 0 << "";
        QTest::newRow("close") << std::vector{C::Close} << 1 << 0 << 0 << "quit";
        // A restart starts the new instance before this one quits.
        QTest::newRow("restart") << std::vector{C::Restart} << 1 << 0 << 0 << "restart,quit";
        // Showing and sending the report bring the box back for the final decision.
        QTest::newRow("show, continue")
            << std::vector{C::ShowReport, C::Continue} << 2 << 0 << 1 << "";
        // The first box answers send and opens one mail, the second shows the report, the third
        // closes: three boxes, one mail, one report shown, one quit.
        QTest::newRow("send, show, close")
            << std::vector{C::SendReport, C::ShowReport, C::Close} << 3 << 1 << 1 << "quit";
    }

    void buttons() {
        QFETCH(std::vector<ErrorChoice>, pressed);
        QFETCH(int, boxesShown);
        QFETCH(int, mailsOpened);
        QFETCH(int, reportsShown);
        QFETCH(QString, appEvents);

        QTemporaryDir dir;
        Harness h(dir);
        h.box.choices.assign(pressed.begin(), pressed.end());
        h.reporter.Report("Button2Click", "Datei x kann nicht geöffnet werden.");

        QCOMPARE(h.box.messages.size(), boxesShown);
        for (const QString& message : h.box.messages) {
            QCOMPARE(message, QStringLiteral("An error occurred in the application."));
        }
        QCOMPARE(h.box.errorTexts.first(), QStringLiteral("Datei x kann nicht geöffnet werden."));
        QCOMPARE(static_cast<int>(h.opener.opened.size()), mailsOpened);
        QCOMPARE(h.box.shownReports.size(), reportsShown);
        QStringList events;
        for (const std::string& e : h.app.events) events << QString::fromStdString(e);
        QCOMPARE(events.join(','), appEvents);
        // The report is on disk whatever the user chose.
        QVERIFY(ReadAll(h.file).find("Button2Click") != std::string::npos);
    }

    void reportHoldsVersionCommandAndWholeErrorText() {
        QTemporaryDir dir;
        Harness h(dir);
        // Only one answer is scripted although showing the report brings up a second box, so the
        // fake has to end the exchange by itself once its list is used up.
        h.box.choices = {ErrorChoice::ShowReport};
        // Program texts separate their lines with a lone CR.
        h.reporter.Report("FormDestroy", "first line\rsecond line\r\nthird line");

        const std::string file = ReadAll(h.file);
        QCOMPARE(h.box.shownReports.size(), 1);
        QCOMPARE(h.box.shownReports.first().toStdString(), file);
        QVERIFY(file.rfind(kBugReportMarker, 0) == 0);
        // Both the lone CR and the CR LF come out as one LF, and the lines of the error text are
        // indented by two spaces. That indent keeps an error line from looking like a marker line.
        for (const char* part : {"version   : 1.0.0.0", "command   : FormDestroy",
                                 "\n  first line\n  second line\n  third line\n"}) {
            QVERIFY2(file.find(part) != std::string::npos, part);
        }
        QVERIFY(file.find("date/time : 20") != std::string::npos);
        QVERIFY(file.find('\r') == std::string::npos);
    }

    void errorTextCannotForgeTheNextReport() {
        QTemporaryDir dir;
        Harness h(dir);
        // The second line of this text is exactly the marker. Unindented, it would read as the
        // start of another report, and the cap could later cut the file there.
        h.reporter.Report("Button1Click", std::string("bad\n") + kBugReportMarker + "\nforged");
        h.reporter.Report("Button5Click", "second");
        // Two reports, however the first error text was worded.
        const std::string file = ReadAll(h.file);
        std::size_t markers = 0;
        std::istringstream lines(file);
        // Whole lines are compared, so an indented marker does not count; the comparison adds 1 or
        // 0.
        for (std::string line; std::getline(lines, line);) markers += line == kBugReportMarker;
        QCOMPARE(markers, std::size_t{2});
    }

    void sendMailsTheReportToTheSupportAddressOnly() {
        QTemporaryDir dir;
        Harness h(dir);
        h.box.choices = {ErrorChoice::SendReport, ErrorChoice::ShowReport};
        // Pasted raw into a mailto link, & would start a further field such as cc, # would start
        // the fragment, and the line end and the ü are not allowed unescaped.
        const std::string hostile =
            "x&cc=evil@example.com&bcc=more@example.com\nSubject: spam #1 ü";
        h.reporter.Report("Button2Click", hostile);

        QCOMPARE(h.opener.opened.size(), std::size_t{1});
        const QUrl url(QString::fromStdString(h.opener.opened.front()), QUrl::StrictMode);
        QVERIFY2(url.isValid(), qPrintable(url.errorString()));
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(url.path(), QStringLiteral("support@orvanta.example"));

        const QUrlQuery query(url);
        QCOMPARE(query.queryItems().size(), 2);  // subject and body, nothing smuggled in
        QCOMPARE(query.queryItemValue("subject"), QStringLiteral("Tessaro bug report"));
        // Full decoding undoes the percent escapes, line ends included, so the body can be
        // compared with the report the box showed.
        QString body = query.queryItemValue("body", QUrl::FullyDecoded);
        QVERIFY(!body.contains(QRegularExpression("[^\r]\n")));  // CR LF line ends in mail
        body.replace("\r\n", "\n");
        QCOMPARE(body, h.box.shownReports.first());
        // The error text is still there word for word: it is escaped, not removed.
        QVERIFY(body.contains(QString::fromStdString("  x&cc=evil@example.com&bcc=")));
    }

    void guardReportsWhatEscapesAndNothingElse() {
        QTemporaryDir dir;
        Harness h(dir);
        QVERIFY(h.reporter.Guard("Button4Click", [] {}));
        QVERIFY(h.box.messages.isEmpty());
        QVERIFY(!std::filesystem::exists(h.file));

        QVERIFY(!h.reporter.Guard("Button1Click", [] { throw std::runtime_error("kaputt"); }));
        // An int has no what(), so the report falls back to a fixed text, and even this exception
        // does not leave Guard.
        QVERIFY(!h.reporter.Guard("Button5Click", [] { throw 42; }));
        QCOMPARE(h.box.errorTexts, (QStringList{"kaputt", "Unknown error"}));
        const std::string file = ReadAll(h.file);
        QVERIFY(file.find("command   : Button1Click") < file.find("command   : Button5Click"));
    }

    void unwritableReportFileStillShowsTheBox() {
        QTemporaryDir dir;
        ScriptedErrorBox box;
        RecordingOpener opener;
        RecordingAppControl app;
        // Nothing creates the folder "missing", so the report file cannot be opened for writing.
        const auto file =
            std::filesystem::path(dir.path().toStdString()) / "missing" / "bugreport.txt";
        ErrorReporter reporter(box, opener, app, ReportSettings{"1", "a@b.example", file});
        box.choices = {ErrorChoice::ShowReport};
        reporter.Report("Button2Click", "disk full");
        // Asking for the report brings the second box. The shown text has to come from memory, as
        // there is no file to read it from.
        QCOMPARE(box.messages.size(), 2);
        QVERIFY(box.shownReports.first().contains("disk full"));
        QVERIFY(!std::filesystem::exists(file));
    }

    // --- the cap of the report file

    void capDropsOldestWholeReports_data() {
        QTest::addColumn<int>("oldReports");
        QTest::addColumn<int>("oldSize");
        QTest::addColumn<int>("newSize");

        QTest::newRow("fits without dropping") << 10 << 900 << 900;
        QTest::newRow("exactly at the cap") << 99 << 1000 << 1000;
        // The row above fills a cap of 100000 bytes exactly, with 99 * 1000 + 1000. A new report
        // of 1001 bytes leaves 98999, room for 98 old reports, so one of the 99 goes.
        QTest::newRow("one byte over drops one") << 99 << 1000 << 1001;
        QTest::newRow("big new report drops several") << 99 << 1000 << 5500;
        QTest::newRow("new report is the whole cap") << 5 << 1000 << static_cast<int>(kCap);
    }

    void capDropsOldestWholeReports() {
        QFETCH(int, oldReports);
        QFETCH(int, oldSize);
        QFETCH(int, newSize);

        QTemporaryDir dir;
        const auto path = std::filesystem::path(dir.path().toStdString()) / "bugreport.txt";
        std::string old;
        for (int i = 0; i < oldReports; ++i) {
            old += FakeReport("old " + std::to_string(i), static_cast<std::size_t>(oldSize));
        }
        WriteAll(path, old);
        const std::string fresh = FakeReport("new", static_cast<std::size_t>(newSize));

        AppendBugReport(path, fresh, kCap);

        const std::string file = ReadAll(path);
        QVERIFY(file.size() <= kCap);
        QVERIFY(file.ends_with(fresh));
        // What is left of the old reports is their newest part, cut at a report's start...
        const std::string keptOld = file.substr(0, file.size() - fresh.size());
        QVERIFY(old.ends_with(keptOld));
        QVERIFY(keptOld.empty() || keptOld.starts_with(kBugReportMarker));
        // ...and no more was dropped than needed.
        const std::size_t oldKept = keptOld.size() / static_cast<std::size_t>(oldSize);
        // The division rounds down to whole reports. The minimum below covers the first row, where
        // 110 old reports would fit but only 10 exist.
        const std::size_t room = (kCap - fresh.size()) / static_cast<std::size_t>(oldSize);
        QCOMPARE(oldKept, std::min(room, static_cast<std::size_t>(oldReports)));
        QVERIFY(!std::filesystem::exists(path.string() + ".new"));
    }

    void capOnForeignAndHugeFiles_data() {
        QTest::addColumn<QByteArray>("existing");

        // A file that grew without our markers (edited, or from another program): whole lines.
        std::string lines;
        for (int i = 0; lines.size() < 3 * kCap; ++i) lines += "line " + std::to_string(i) + "\n";
        QTest::newRow("no markers") << QByteArray::fromStdString(lines);
        // A file far over the cap: only its tail is read, and it starts at a whole report.
        std::string reports;
        for (int i = 0; reports.size() < 10 * kCap; ++i) {
            reports += FakeReport("old " + std::to_string(i), 777);
        }
        QTest::newRow("ten times the cap") << QByteArray::fromStdString(reports);
        // The tail of this file contains no line start, so nothing old may survive: a kept piece
        // of it would fail the line-end check in the test.
        QTest::newRow("one line longer than the cap")
            << QByteArray::fromStdString(std::string(2 * kCap, 'z'));
        QTest::newRow("no line end at the end") << QByteArray("half a line");
    }

    void capOnForeignAndHugeFiles() {
        QFETCH(QByteArray, existing);
        QTemporaryDir dir;
        const auto path = std::filesystem::path(dir.path().toStdString()) / "bugreport.txt";
        WriteAll(path, existing.toStdString());
        const std::string fresh = FakeReport("new", 3000);

        AppendBugReport(path, fresh, kCap);

        const std::string file = ReadAll(path);
        const std::string old = existing.toStdString();
        QVERIFY(file.size() <= kCap);
        QVERIFY(file.ends_with(fresh));
        std::string keptOld = file.substr(0, file.size() - fresh.size());
        if (!keptOld.empty()) {
            QVERIFY(keptOld.back() == '\n');
            keptOld.pop_back();  // a line end may have been added to a last line without one
            QVERIFY(old.find(keptOld) != std::string::npos);
            // The kept text is the tail of the old file, so its last occurrence is where the cut
            // fell. The byte before it must be a line end, unless the old file was kept from its
            // first byte.
            const std::size_t at = old.rfind(keptOld);
            QVERIFY2(at == 0 || old[at - 1] == '\n', "kept text starts inside a line");
        }
    }

    void reportLongerThanTheCapKeepsItsLastWholeLines() {
        std::string report = std::string(kBugReportMarker) + "\n";
        for (int i = 0; report.size() < kCap + 5000; ++i) {
            report += "error line " + std::to_string(i) + "\n";
        }
        // The new report alone is over the cap, so nothing earlier can stay and the report itself
        // loses its beginning.
        const std::string kept = CapBugReports("earlier\n", report, kCap);
        QVERIFY(kept.size() <= kCap);
        QVERIFY(report.ends_with(kept));
        // The byte just before the kept part is a line end, so the cut fell between two lines. The
        // index is valid because the report is longer than the cap and the kept part is not.
        QCOMPARE(report[report.size() - kept.size() - 1], '\n');
    }

    void manyReportsNeverOutgrowTheCap() {
        QTemporaryDir dir;
        Harness h(dir);
        const std::string longText(1500, 'e');
        // 120 reports of more than 1500 bytes make over 180000 bytes in all, so the oldest have to
        // be dropped along the way.
        for (int i = 0; i < 120; ++i) {
            h.reporter.Report("Button" + std::to_string(i), longText);
            QVERIFY(std::filesystem::file_size(h.file) <= kCap);
        }
        const std::string file = ReadAll(h.file);
        QVERIFY(file.size() > kCap - 2000);  // dropping stops as soon as the new report fits
        QVERIFY(file.find("command   : Button119\n") != std::string::npos);
        QVERIFY(file.find("command   : Button0\n") == std::string::npos);
        QVERIFY(file.starts_with(kBugReportMarker));
    }
};

QTEST_MAIN(ErrorReporterTest)
#include "ErrorReporterTest.moc"
