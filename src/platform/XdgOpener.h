#pragma once

#include <sys/types.h>

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "platform/DocumentOpener.h"

namespace tessaro {

// Opens documents with the desktop's handler by starting `xdg-open` directly (no shell, so no
// character of a file name can turn into a command) and returns without waiting for the browser.
// At most a few handlers run at once: a batch of hundreds of documents must not start hundreds
// of browsers together, so Open waits for the oldest handler while that many are running.
// Handlers that have finished are reaped on the next Open and when the opener goes away, so a long
// batch leaves no pile of zombies behind; one still running is left to init.
class XdgOpener final : public DocumentOpener {
  public:
    static constexpr std::size_t kMaxRunningHandlers = 4;

    // `program` is looked up on PATH unless it contains a slash.
    explicit XdgOpener(std::string program = "xdg-open",
                       std::size_t maxRunning = kMaxRunningHandlers);
    ~XdgOpener() override;

    XdgOpener(const XdgOpener&) = delete;
    XdgOpener& operator=(const XdgOpener&) = delete;

    // Safe to call from several threads. A missing handler program is not reported.
    void Open(const std::string& pathOrUrl) override;

    // Blocks until every handler started so far has ended. Not used by the converter itself,
    // which waits only to keep the number of handlers down; tests use it to read what the
    // handler received.
    void WaitForHandlers();

    // The argument handed to the program for `pathOrUrl`: a name beginning with "-" gets "./" in
    // front so the handler can never take it for one of its options.
    static std::string ArgumentFor(const std::string& pathOrUrl);

  private:
    void ReapFinishedLocked();
    void WaitForRoomLocked();

    std::string program_;
    std::size_t maxRunning_;
    std::mutex mutex_;
    std::vector<pid_t> children_;
};

}  // namespace tessaro
