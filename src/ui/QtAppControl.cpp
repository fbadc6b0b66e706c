#include "ui/QtAppControl.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

namespace tessaro {

void QtAppControl::Restart() {
    // The program takes no arguments, but whatever it was started with is passed on unchanged.
    QProcess::startDetached(QCoreApplication::applicationFilePath(),
                            QCoreApplication::arguments().mid(1));
}

void QtAppControl::Quit() {
    quitRequested_ = true;
    QCoreApplication::exit(0);
}

}  // namespace tessaro
