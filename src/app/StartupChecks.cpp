/*
 * Judges from environment variables alone whether windows can open and whether a box would be
 * seen, and reports early failures accordingly.
 */
#include "app/StartupChecks.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tessaro {
namespace {

// A variable set to an empty string counts as not set.
bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

}  // namespace

bool HasDisplay() {
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM");
}

bool HasScreenForBox() {
    // A box on the offscreen or minimal platform has nobody to see it and would wait forever.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // Tested before the display variables, so "offscreen" wins even with DISPLAY set; comparing
    // prefixes also matches names with options after them.
    if (platform != nullptr && (std::strncmp(platform, "offscreen", 9) == 0 ||
                                std::strncmp(platform, "minimal", 7) == 0)) {
        return false;
    }
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

void ReportStartupFailure(int& argc, char** argv, const std::string& errorText) {
    std::fprintf(stderr, "tessaro: cannot start: %s\n", errorText.c_str());
    if (!HasScreenForBox()) return;
    // A message box needs an application object, and this one lasts only until the function
    // returns.
    QApplication app(argc, argv);
    QMessageBox::critical(
        nullptr, QStringLiteral("Tessaro"),
        QStringLiteral("Tessaro cannot start:\n%1").arg(QString::fromStdString(errorText)));
}

}  // namespace tessaro
