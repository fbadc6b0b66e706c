/*
 * Routes a termination signal to the watched window's close, or to Quit when none is watched or
 * the QPointer has cleared itself.
 */
#include "app/ShutdownOnSignal.h"

#include "ui/ErrorReporter.h"

namespace tessaro {

ShutdownOnSignal::ShutdownOnSignal(AppControl& app) : app_(app) {
    QObject::connect(&signals_, &TerminationSignals::requested, &signals_, [this] { Requested(); });
}

void ShutdownOnSignal::Watch(QWidget* window) {
    window_ = window;
}

void ShutdownOnSignal::Requested() {
    if (window_) {
        window_->close();
        return;
    }
    app_.Quit();
}

}  // namespace tessaro
