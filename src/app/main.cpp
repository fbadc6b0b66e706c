// The desktop program: start-up, message loop and shut-down, in the order the windows rely on.

#include <QApplication>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/HeadlessErrorBox.h"
#include "app/ShutdownOnSignal.h"
#include "app/StartupChecks.h"
#include "engine/Engine.h"
#include "platform/ProjectVersion.h"
#include "platform/qt/QtDocumentOpener.h"
#include "settings/UserFolders.h"
#include "ui/AboutDialog.h"
#include "ui/Dialogs.h"
#include "ui/ErrorReporter.h"
#include "ui/FormState.h"
#include "ui/MainWindow.h"
#include "ui/PreviewSettings.h"
#include "ui/PreviewWindow.h"
#include "ui/QtAppControl.h"
#include "ui/SystemErrorBox.h"

namespace {

using namespace tessaro;

// The picture of the window that TESSARO_SCREENSHOT asks for: the main window, and the preview to
// its right when one is open.
QImage WindowPicture(MainWindow& window) {
    const QImage own = window.grab().toImage();
    PreviewWindow* preview = window.Preview();
    if (preview == nullptr || !preview->isVisible()) return own;
    const QImage side = preview->grab().toImage();
    constexpr int kGap = 16;
    QImage both(own.width() + kGap + side.width(), std::max(own.height(), side.height()),
                QImage::Format_RGB32);
    both.fill(QColor(0xD8, 0xD8, 0xD8));
    QPainter painter(&both);
    painter.drawImage(0, 0, own);
    painter.drawImage(own.width() + kGap, 0, side);
    return both;
}

// Hooks for scripts and tests that run the real program without a person: TESSARO_SCREENSHOT
// names a PNG file the window is drawn into before it closes; with TESSARO_SCREENSHOT_PICTURE
// that picture is loaded first and the preview drawn beside the window. TESSARO_AUTOCLOSE closes
// the window as soon as the message loop runs.
void ArmUnattendedHooks(MainWindow& window) {
    const QString screenshot = qEnvironmentVariable("TESSARO_SCREENSHOT");
    const QString picture = qEnvironmentVariable("TESSARO_SCREENSHOT_PICTURE");
    if (!screenshot.isEmpty()) {
        const auto takeScreenshot = [&window, screenshot] {
            if (!WindowPicture(window).save(screenshot, "PNG")) {
                std::fprintf(stderr, "tessaro: cannot write %s\n", qPrintable(screenshot));
                QCoreApplication::exit(2);
                return;
            }
            window.close();
        };
        if (picture.isEmpty()) {
            QTimer::singleShot(0, &window, takeScreenshot);
            return;
        }
        QTimer::singleShot(0, &window, [&window, picture, takeScreenshot] {
            window.LoadDroppedFile(picture);
            window.previewButton->click();
            // Counted from the moment the preview is up, however long the load took: a moment
            // for it to lay itself out and paint.
            QTimer::singleShot(300, &window, takeScreenshot);
        });
    } else if (!qEnvironmentVariableIsEmpty("TESSARO_AUTOCLOSE")) {
        QTimer::singleShot(0, &window, [&window] { window.close(); });
    }
}

// The error box: the real one where someone can see it, else one that writes to stderr.
ErrorBox& ChooseErrorBox() {
    static HeadlessErrorBox headless;
    return HasScreenForBox() ? SystemErrorBox() : headless;
}

int RunProgram(const std::string& picture) {
    QtDocumentOpener opener;
    FontconfigGlyphSource glyphs;
    QtAppControl appControl;
    // A logout or kill ends the program as closing the window would, so the settings are saved;
    // caught from before the window is made, as its restore hook may show an error box.
    ShutdownOnSignal shutdown(appControl);
    ErrorReporter reporter(ChooseErrorBox(), opener, appControl,
                           ReportSettings{kVersionText, TESSARO_SUPPORT_MAIL,
                                          std::filesystem::path(UserDataDir()) / "bugreport.txt"});

    auto window = std::make_unique<MainWindow>(MainWindowServices{
        SystemDialogs(), opener, glyphs, reporter, [](QWidget* w) { LoadFormState(w); },
        [](QWidget* w) { SaveFormState(w); }, nullptr,
        [] { return LoadPreviewStyle(SettingsFileName()); },
        [](PreviewStyle style) { SavePreviewStyle(SettingsFileName(), style); }});
    // Owned by the main window for placement only; it is destroyed explicitly, and first.
    auto about = std::make_unique<AboutDialog>(window.get());
    window->SetAboutDialog(about.get());
    // Closing the main window ends the program even while the about dialog is open.
    QObject::connect(window.get(), &MainWindow::closed, qApp, &QCoreApplication::quit);
    shutdown.Watch(window.get());

    int exitCode = 0;
    if (!appControl.QuitRequested()) {
        window->show();
        // Loaded once the window is up, so a file that cannot be read has its error box over
        // the window, and the window stays open behind it.
        if (!picture.empty()) {
            const QString name = QFile::decodeName(QByteArray::fromStdString(picture));
            QTimer::singleShot(0, window.get(), [w = window.get(), name] { w->OpenFile(name); });
        }
        ArmUnattendedHooks(*window);
        exitCode = QApplication::exec();
    }
    // The window has closed: a signal while its destroy hook shows an error box ends the box.
    shutdown.Watch(nullptr);
    // The about dialog goes first, then the main window, whose destroy hook saves the settings.
    about.reset();
    window.reset();
    return exitCode;
}

}  // namespace

static QIcon AppIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/app/tessaro-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

int main(int argc, char** argv) {
    // The arguments first: --help and --version need neither the per-user folder nor a display.
    const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action) {
        case CommandLine::Action::Help:
            return PrintAndExitCode(HelpText());
        case CommandLine::Action::Version:
            return PrintAndExitCode(VersionText());
        case CommandLine::Action::UsageError:
            std::fprintf(stderr, "tessaro: %s\nTry 'tessaro --help' for more information.\n",
                         line.problem.c_str());
            return kUsageExitCode;
        case CommandLine::Action::Run:
            break;
    }
    try {
        InitUserFolders();
    } catch (const std::exception& e) {
        ReportStartupFailure(argc, argv, e.what());
        return EXIT_FAILURE;
    }
    if (!HasDisplay()) {
        std::fprintf(stderr, "%s\n", kNoDisplayMessage);
        return EXIT_FAILURE;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Tessaro"));
    QApplication::setApplicationVersion(QString::fromLatin1(kVersionText));
    // The application icon is every window's icon (the main window and the about dialog), and the
    // desktop file name lets Wayland compositors match the window to the menu entry's icon.
    QApplication::setDesktopFileName(QStringLiteral("tessaro"));
    QApplication::setWindowIcon(AppIcon());
    QApplication::setQuitOnLastWindowClosed(false);
    try {
        return RunProgram(line.picture);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tessaro: %s\n", e.what());
        return EXIT_FAILURE;
    }
}
