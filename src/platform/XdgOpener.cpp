#include "platform/XdgOpener.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <utility>

extern char** environ;

namespace tessaro {

namespace {

// posix_spawn's file actions and attributes are C objects that must be destroyed on every path.
class SpawnActions {
  public:
    SpawnActions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
    ~SpawnActions() {
        if (ok_) posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;

    bool ok() const { return ok_; }
    posix_spawn_file_actions_t* get() { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_{};
    bool ok_ = false;
};

// The handler starts with no signal blocked, whatever the calling thread blocks (the converter
// leaves SIGINT and SIGTERM to a thread of its own), so it can be stopped like any program.
class SpawnAttributes {
  public:
    SpawnAttributes() {
        ok_ = posix_spawnattr_init(&attr_) == 0;
        if (!ok_) return;
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attr_, &none);
        posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnAttributes() {
        if (ok_) posix_spawnattr_destroy(&attr_);
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    bool ok() const { return ok_; }
    posix_spawnattr_t* get() { return &attr_; }

  private:
    posix_spawnattr_t attr_{};
    bool ok_ = false;
};

}  // namespace

XdgOpener::XdgOpener(std::string program, std::size_t maxRunning)
    : program_(std::move(program)), maxRunning_(maxRunning > 0 ? maxRunning : 1) {}

XdgOpener::~XdgOpener() {
    std::lock_guard lock(mutex_);
    ReapFinishedLocked();
}

std::string XdgOpener::ArgumentFor(const std::string& pathOrUrl) {
    if (!pathOrUrl.empty() && pathOrUrl.front() == '-') return "./" + pathOrUrl;
    return pathOrUrl;
}

void XdgOpener::Open(const std::string& pathOrUrl) {
    std::string argument = ArgumentFor(pathOrUrl);
    SpawnActions actions;
    SpawnAttributes attributes;
    if (!actions.ok() || !attributes.ok()) return;
    // The handler must not read our standard input or write into our standard output, which may
    // be a document stream another program is reading; its complaints still reach stderr.
    posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(actions.get(), 1, "/dev/null", O_WRONLY, 0);

    std::string program = program_;
    char* argv[] = {program.data(), argument.data(), nullptr};
    std::lock_guard lock(mutex_);
    ReapFinishedLocked();
    WaitForRoomLocked();
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), actions.get(), attributes.get(), argv, environ) == 0)
        children_.push_back(pid);
}

void XdgOpener::WaitForHandlers() {
    std::lock_guard lock(mutex_);
    for (pid_t pid : children_) {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    children_.clear();
}

void XdgOpener::WaitForRoomLocked() {
    while (children_.size() >= maxRunning_) {
        const pid_t oldest = children_.front();
        while (waitpid(oldest, nullptr, 0) < 0 && errno == EINTR) {
        }
        children_.erase(children_.begin());
    }
}

void XdgOpener::ReapFinishedLocked() {
    std::erase_if(children_, [](pid_t pid) {
        const pid_t r = waitpid(pid, nullptr, WNOHANG);
        return r == pid || (r < 0 && errno != EINTR);
    });
}

}  // namespace tessaro
