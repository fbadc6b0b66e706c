#pragma once

#include <QPointer>
#include <QWidget>

#include "app/TerminationSignals.h"

namespace tessaro {

class AppControl;

// A termination signal (SIGTERM, SIGHUP, SIGINT) ends the program as closing its window would,
// at every stage of its life. Made before the window, so a signal that comes while the window is
// still being made (an error box of its restore hook may be up, in a loop of its own) is caught
// too: then, and once the window is no longer watched, the program is asked to quit, which ends
// any box and skips or ends the message loop; the window is destroyed in the usual order and
// saves the settings. While a window is watched, it is closed.
class ShutdownOnSignal {
  public:
    explicit ShutdownOnSignal(AppControl& app);

    ShutdownOnSignal(const ShutdownOnSignal&) = delete;
    ShutdownOnSignal& operator=(const ShutdownOnSignal&) = delete;

    // The window a signal closes from now on; nullptr before it is destroyed.
    void Watch(QWidget* window);

  private:
    void Requested();

    AppControl& app_;
    QPointer<QWidget> window_;
    TerminationSignals signals_;
};

}  // namespace tessaro
