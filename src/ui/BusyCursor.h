#pragma once

#include <QApplication>
#include <QCursor>

namespace tessaro {

// The wait cursor over every window of the program for as long as it lives, also when the work
// it covers throws: loading or saving a large picture takes seconds in which the window does not
// answer, and without it that looks like a hang.
class BusyCursor {
  public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace tessaro
