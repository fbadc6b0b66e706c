// The real program started and closed without a person: the display check, the start-up failure
// before any window, the per-user folder, and the settings written at the end and restored at
// the next start.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include "platform/ProjectVersion.h"

namespace {

struct Outcome {
    int exitCode = -1;
    QString errors;
    QString output;
};

// The program's environment: a home and configuration folder of its own under `dir`, closing
// itself at once unless told otherwise. Variables mapped to an empty string are removed.
QProcessEnvironment Environment(const QTemporaryDir& dir, const QMap<QString, QString>& variables) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "TESSARO_SCREENSHOT",
                             "TESSARO_AUTOCLOSE", "LC_ALL", "LC_MESSAGES"}) {
        env.remove(name);
    }
    env.insert("HOME", dir.filePath("home"));
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    // Qt warns on stderr without one; the temporary folder is private to the user, as it must be.
    env.insert("XDG_RUNTIME_DIR", dir.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TESSARO_AUTOCLOSE", "1");
    for (auto it = variables.begin(); it != variables.end(); ++it) {
        if (it.value().isEmpty()) {
            env.remove(it.key());
        } else {
            env.insert(it.key(), it.value());
        }
    }
    QDir().mkpath(dir.filePath("home"));
    return env;
}

Outcome Finish(QProcess& process) {
    Outcome outcome;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        outcome.errors = "did not end";
        return outcome;
    }
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.errors = QString::fromLocal8Bit(process.readAllStandardError());
    outcome.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return outcome;
}

Outcome Run(const QTemporaryDir& dir, const QMap<QString, QString>& variables,
            const QStringList& arguments = {}, const QString& outputFile = {},
            const QString& program = QStringLiteral(TESSARO_EXECUTABLE)) {
    QProcess process;
    process.setProcessEnvironment(Environment(dir, variables));
    if (!outputFile.isEmpty()) process.setStandardOutputFile(outputFile);
    process.start(program, arguments);
    return Finish(process);
}

// Whether the process has a handler for the signal yet, read from the kernel's view of it, so a
// test can send it without racing the program's start-up.
bool Catches(qint64 pid, int signalNumber) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            bool ok = false;
            const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (mask >> (signalNumber - 1) & 1) != 0;
        }
    }
    return false;
}

QString SettingsFile(const QTemporaryDir& dir) {
    return dir.filePath("config/Orvanta/tessaro/tessaro.ini");
}

QString ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

void WriteText(const QString& path, const QString& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toLatin1());
}

const QString kStoredWidth40 = QStringLiteral(
    "[Form3]\r\nSektionVorhanden=1\r\nBreite=40\r\nWahl=2\r\n\r\n"
    "[Check]\r\nWroteSuccesful=1\r\n\r\n");

// Where the main window shows the loaded picture, and a point inside it at every width from 40.
const QPoint kPictureInside(128 + 20, 112 + 10);
// Right of a 40-wide picture, still inside the picture control's designed area.
const QPoint kPictureRight(128 + 60, 112 + 10);

QRgb PixelAt(const QString& screenshot, QPoint point) {
    QImage image(screenshot);
    if (image.isNull()) return 0;
    image = image.scaled(image.size() / image.devicePixelRatio());
    return image.pixel(point) & 0xFFFFFFu;
}

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT

  private slots:
    void withoutADisplayOneClearLine() {
        QTemporaryDir dir;
        const Outcome outcome = Run(dir, {{"QT_QPA_PLATFORM", ""}});
        QCOMPARE(outcome.exitCode, 1);
        QCOMPARE(outcome.errors,
                 QStringLiteral("tessaro: no graphical display available (DISPLAY is not set)\n"));
        QVERIFY(!QFile::exists(SettingsFile(dir)));
    }

    void missingTemporaryFolderEndsStartUpBeforeAnyWindow() {
        QTemporaryDir dir;
        const Outcome outcome = Run(dir, {{"TMPDIR", dir.filePath("no-such-folder")}});
        QCOMPARE(outcome.exitCode, 1);
        QVERIFY2(outcome.errors.startsWith("tessaro: cannot start: "), qPrintable(outcome.errors));
        // No window was created, so none was closed and nothing was saved.
        QVERIFY(!QFile::exists(SettingsFile(dir)));
    }

    void firstStartCreatesTheFolderAndClosingSavesTheSettings() {
        QTemporaryDir dir;
        const Outcome outcome = Run(dir, {});
        QCOMPARE(outcome.errors.contains("tessaro:"), false);
        QCOMPARE(outcome.exitCode, 0);
        QVERIFY(QFileInfo(dir.filePath("config/Orvanta/tessaro")).isDir());
        QCOMPARE(ReadText(SettingsFile(dir)),
                 QStringLiteral("[Form3]\r\nSektionVorhanden=1\r\nBreite=80\r\nWahl=1\r\n\r\n"
                                "[Check]\r\nWroteSuccesful=1\r\n\r\n"));
    }

    void secondStartRestoresWidthAndMode() {
        QTemporaryDir dir;
        QCOMPARE(Run(dir, {}).exitCode, 0);
        // As if the user had chosen 120 and "Color, all ASCII-Chars" in the first run.
        WriteText(SettingsFile(dir),
                  "[Form3]\r\nSektionVorhanden=1\r\nBreite=120\r\nWahl=2\r\n\r\n"
                  "[Check]\r\nWroteSuccesful=1\r\n\r\n");

        QCOMPARE(Run(dir, {}).exitCode, 0);

        // The second run restored both values, or it would have saved 80 and 1 on closing.
        const QString saved = ReadText(SettingsFile(dir));
        QVERIFY2(saved.contains("Breite=120\r\n") && saved.contains("Wahl=2\r\n"),
                 qPrintable(saved));
        QVERIFY(QFile::exists(dir.filePath("config/Orvanta/tessaro/tessaro.bak")));
    }

    void terminationSignalClosesTheWindowAndSavesTheSettings_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;
    }

    void terminationSignalClosesTheWindowAndSavesTheSettings() {
        QFETCH(int, signalNumber);
        QTemporaryDir dir;
        QProcess process;
        process.setProcessEnvironment(Environment(dir, {{"TESSARO_AUTOCLOSE", ""}}));
        process.start(QStringLiteral(TESSARO_EXECUTABLE), {});
        QVERIFY(process.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(Catches(process.processId(), signalNumber), 30000);

        ::kill(static_cast<pid_t>(process.processId()), signalNumber);
        const Outcome outcome = Finish(process);

        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(ReadText(SettingsFile(dir)),
                 QStringLiteral("[Form3]\r\nSektionVorhanden=1\r\nBreite=80\r\nWahl=1\r\n\r\n"
                                "[Check]\r\nWroteSuccesful=1\r\n\r\n"));
    }

    void screenshotHookDrawsTheWindow() {
        QTemporaryDir dir;
        const QString shot = dir.filePath("window.png");
        const Outcome outcome = Run(dir, {{"TESSARO_SCREENSHOT", shot}});
        QCOMPARE(outcome.exitCode, 0);
        const QImage image(shot);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size() / image.devicePixelRatio(), QSize(313, 305));
    }

    // With a picture named, the picture is loaded and its preview drawn to the right of the
    // window: the window's own pixels on the left, the preview's white page on the right.
    void screenshotHookDrawsThePreviewBeside() {
        QTemporaryDir dir;
        const QString shot = dir.filePath("both.png");
        const Outcome outcome =
            Run(dir, {{"TESSARO_SCREENSHOT", shot},
                      {"TESSARO_SCREENSHOT_PICTURE", TESSARO_TEST_DATA "/package-check.png"}});
        QCOMPARE(outcome.exitCode, 0);
        QImage image(shot);
        QVERIFY(!image.isNull());
        image = image.scaled(image.size() / image.devicePixelRatio());
        QVERIFY(image.width() > 313 + 300);
        QVERIFY(image.height() >= 305);
        const QImage left = image.copy(0, 0, 313, 305);
        QCOMPARE(Run(dir, {{"TESSARO_SCREENSHOT", dir.filePath("alone.png")}}).exitCode, 0);
        const QImage alone(dir.filePath("alone.png"));
        // The loaded picture shows in the window, so the two left halves differ.
        QVERIFY(left.convertToFormat(QImage::Format_RGB32) !=
                alone.convertToFormat(QImage::Format_RGB32));
        // The preview's page is white around its characters.
        const QImage right = image.copy(313, 0, image.width() - 313, image.height())
                                 .convertToFormat(QImage::Format_RGB32);
        qsizetype white = 0;
        for (int y = 0; y < right.height(); ++y) {
            for (int x = 0; x < right.width(); ++x)
                white += right.pixel(x, y) == qRgb(255, 255, 255);
        }
        QVERIFY2(white > right.width() * right.height() / 4, qPrintable(QString::number(white)));
    }

    // --- the picture named on the command line

    void pictureNamedOnTheCommandLine_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error");  // what the report says; empty for a good file
        QTest::newRow("good file") << "red.png" << QByteArray() << "";
        QTest::newRow("bad file") << "broken.png" << QByteArray("not a picture at all")
                                  << "Not a PNG file";
        // Read by the TIFF module, which the window loads from beside itself as the converter does.
        QTest::newRow("bad TIFF file")
            << "broken.tif" << QByteArray("not a picture at all") << "Not a TIFF";
        QTest::newRow("missing file")
            << "missing.png" << QByteArray() << "missing.png kann nicht geöffnet werden.";
    }

    // A good picture is loaded at the restored width, as "Load Image" would; one that cannot be
    // read gets the usual error (on stderr where no box can be seen) and the window opens,
    // closes and saves its settings all the same.
    void pictureNamedOnTheCommandLine() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        const bool loaded = error.isEmpty();
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        if (name == "red.png") {
            QImage red(200, 100, QImage::Format_RGB32);
            red.fill(qRgb(255, 0, 0));
            QVERIFY(red.save(path));
        } else if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        WriteText(SettingsFile(dir), kStoredWidth40);
        const QString shot = dir.filePath("window.png");

        const Outcome outcome = Run(dir, {{"TESSARO_SCREENSHOT", shot}}, {path});

        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(outcome.output, QString());
        const bool red = PixelAt(shot, kPictureInside) == 0xFF0000u;
        QCOMPARE(red, loaded);
        QVERIFY(PixelAt(shot, kPictureRight) != 0xFF0000u);
        if (loaded) {
            QCOMPARE(outcome.errors, QString());
        } else {
            QVERIFY2(outcome.errors.startsWith("tessaro: An error occurred in the application. ") &&
                         outcome.errors.contains(error),
                     qPrintable(outcome.errors));
            const QFile report(dir.filePath("config/Orvanta/tessaro/bugreport.txt"));
            QVERIFY(report.exists());
        }
        QCOMPARE(ReadText(SettingsFile(dir)), kStoredWidth40);
    }

    // The window copied away from its reader modules: a TIFF picture is refused in the error
    // report with the loader's reason, and the window goes on.
    void tiffWithoutItsModuleIsReportedAndTheWindowGoesOn() {
#ifndef TESSARO_READER_MODULES
        QSKIP("every reader is linked in");
#endif
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("bin")));
        const QString program = dir.filePath("bin/tessaro");
        QVERIFY(QFile::copy(QStringLiteral(TESSARO_EXECUTABLE), program));
        const QString picture = dir.filePath("picture.tif");
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("II*\0");
        file.close();

        const Outcome outcome =
            Run(dir, {{"TESSARO_SCREENSHOT", dir.filePath("window.png")}}, {picture}, {}, program);

        QCOMPARE(outcome.exitCode, 0);
        QVERIFY2(outcome.errors.contains("Der Decoder für TIFF-Grafiken ist nicht verfügbar: " +
                                         dir.path()) &&
                     outcome.errors.contains(
                         "/tessaro-tiff.so: cannot open shared object file: No such file or "
                         "directory"),
                 qPrintable(outcome.errors));
    }

    // --- options that end the program before any window

    void helpAndVersionPrintWithoutADisplay_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("start");
        QTest::newRow("--help") << "--help"
                                << "Usage: tessaro [options] [PICTURE]\n";
        QTest::newRow("-h") << "-h"
                            << "Usage: tessaro [options] [PICTURE]\n";
        QTest::newRow("--version")
            << "--version"
            << QStringLiteral("tessaro %1\n").arg(QLatin1String(tessaro::kVersionText));
    }

    void helpAndVersionPrintWithoutADisplay() {
        QFETCH(QString, option);
        QFETCH(QString, start);
        QTemporaryDir dir;
        const Outcome outcome = Run(dir, {{"QT_QPA_PLATFORM", ""}}, {option, "photo.png"});
        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(outcome.errors, QString());
        QVERIFY2(outcome.output.startsWith(start), qPrintable(outcome.output));
        // Nothing was set up: no per-user folder, no settings.
        QVERIFY(!QFileInfo::exists(dir.filePath("config/Orvanta")));
    }

    void helpThatCannotBeWrittenFails() {
        QTemporaryDir dir;
        const Outcome outcome = Run(dir, {}, {"--help"}, "/dev/full");
        QCOMPARE(outcome.exitCode, 1);
    }

    void unknownOptionIsAUsageError() {
        QTemporaryDir dir;
        const Outcome outcome = Run(dir, {{"QT_QPA_PLATFORM", ""}}, {"--bogus", "photo.png"});
        QCOMPARE(outcome.exitCode, 2);
        QCOMPARE(outcome.output, QString());
        QCOMPARE(outcome.errors, QStringLiteral("tessaro: unknown option '--bogus'\n"
                                                "Try 'tessaro --help' for more information.\n"));
        QVERIFY(!QFileInfo::exists(dir.filePath("config/Orvanta")));
    }
};

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
