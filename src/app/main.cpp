// The desktop program: start-up, message loop and shut-down, in the order the windows rely on.

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>

#include "app/StartupChecks.h"
#include "app/TerminationSignals.h"
#include "engine/FontconfigGlyphSource.h"
#include "platform/qt/QtDocumentOpener.h"
#include "settings/UserFolders.h"
#include "ui/AboutDialog.h"
#include "ui/Dialogs.h"
#include "ui/ErrorReporter.h"
#include "ui/FormState.h"
#include "ui/MainWindow.h"
#include "ui/QtAppControl.h"
#include "ui/SystemErrorBox.h"

namespace {

using namespace tessaro;

// Hooks for scripts and tests that run the real program without a person: TESSARO_SCREENSHOT
// names a PNG file the window is drawn into before it closes; TESSARO_AUTOCLOSE closes the window
// as soon as the message loop runs.
void ArmUnattendedHooks(MainWindow& window) {
    const QString screenshot = qEnvironmentVariable("TESSARO_SCREENSHOT");
    if (!screenshot.isEmpty()) {
        QTimer::singleShot(0, &window, [&window, screenshot] {
            if (!window.grab().save(screenshot, "PNG")) {
                std::fprintf(stderr, "tessaro: cannot write %s\n", qPrintable(screenshot));
                QCoreApplication::exit(2);
                return;
            }
            window.close();
        });
    } else if (!qEnvironmentVariableIsEmpty("TESSARO_AUTOCLOSE")) {
        QTimer::singleShot(0, &window, [&window] { window.close(); });
    }
}

int RunProgram() {
    QtDocumentOpener opener;
    FontconfigGlyphSource glyphs;
    QtAppControl appControl;
    ErrorReporter reporter(SystemErrorBox(), opener, appControl,
                           ReportSettings{TESSARO_VERSION_TEXT, TESSARO_SUPPORT_MAIL,
                                          std::filesystem::path(UserDataDir()) / "bugreport.txt"});

    auto window = std::make_unique<MainWindow>(MainWindowServices{
        SystemDialogs(), opener, glyphs, reporter, [](QWidget* w) { LoadFormState(w); },
        [](QWidget* w) { SaveFormState(w); }});
    // Owned by the main window for placement only; it is destroyed explicitly, and first.
    auto about = std::make_unique<AboutDialog>(window.get());
    window->SetAboutDialog(about.get());
    // Closing the main window ends the program even while the about dialog is open.
    QObject::connect(window.get(), &MainWindow::closed, qApp, &QCoreApplication::quit);
    // A logout or kill closes the window as the user would, so the settings are saved.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::requested, window.get(),
                     [&window] { window->close(); });

    int exitCode = 0;
    if (!appControl.QuitRequested()) {
        window->show();
        ArmUnattendedHooks(*window);
        exitCode = QApplication::exec();
    }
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
    QApplication::setApplicationVersion(QStringLiteral(TESSARO_VERSION_TEXT));
    // The application icon is every window's icon (the main window and the about dialog), and the
    // desktop file name lets Wayland compositors match the window to the menu entry's icon.
    QApplication::setDesktopFileName(QStringLiteral("tessaro"));
    QApplication::setWindowIcon(AppIcon());
    QApplication::setQuitOnLastWindowClosed(false);
    try {
        return RunProgram();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tessaro: %s\n", e.what());
        return EXIT_FAILURE;
    }
}
