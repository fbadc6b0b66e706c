#pragma once

#include <sys/types.h>

#include <mutex>
#include <string>
#include <vector>

#include "engine/DocumentOpener.h"

namespace tessaro {

// Opens documents with the desktop's handler by starting `xdg-open` directly (no shell, so no
// character of a file name can turn into a command) and returns without waiting for the browser.
// Handlers that have finished are reaped on the next Open and when the opener goes away, so a long
// batch leaves no pile of zombies behind; one still running is left to init.
class XdgOpener final : public DocumentOpener {
  public:
    // `program` is looked up on PATH unless it contains a slash.
    explicit XdgOpener(std::string program = "xdg-open");
    ~XdgOpener() override;

    XdgOpener(const XdgOpener&) = delete;
    XdgOpener& operator=(const XdgOpener&) = delete;

    // Safe to call from several threads. A missing handler program is not reported.
    void Open(const std::string& pathOrUrl) override;

    // Blocks until every handler started so far has ended. Not used by the converter itself,
    // which must not wait for a browser; tests use it to read what the handler received.
    void WaitForHandlers();

    // The argument handed to the program for `pathOrUrl`: a name beginning with "-" gets "./" in
    // front so the handler can never take it for one of its options.
    static std::string ArgumentFor(const std::string& pathOrUrl);

  private:
    void ReapFinishedLocked();

    std::string program_;
    std::mutex mutex_;
    std::vector<pid_t> children_;
};

}  // namespace tessaro
