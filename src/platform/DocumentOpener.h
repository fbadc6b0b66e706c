#pragma once

#include <string>

namespace tessaro {

// Hands a finished file or a URL to the desktop ("open" it in the user's browser, mail program,
// archive manager). The outcome is not examined: a desktop without a handler is no error of ours.
// The desktop program plugs QDesktopServices in here, the converter xdg-open, tests a recorder.
class DocumentOpener {
  public:
    virtual ~DocumentOpener() = default;
    virtual void Open(const std::string& pathOrUrl) = 0;
};

}  // namespace tessaro
