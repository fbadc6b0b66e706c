#include "base/Interrupts.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

namespace tessaro {

namespace {

// Never destroyed: the cleanup may still hold and walk them while the process exits.
std::mutex& RegistryMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::set<std::string>& Registry() {
    static auto* paths = new std::set<std::string>;
    return *paths;
}

std::timed_mutex& OutputMutex() {
    static auto* mutex = new std::timed_mutex;
    return *mutex;
}

struct Farewell {
    int fd = -1;
    std::string bytes;
};

// The farewell's descriptor, read by every write without taking a lock.
std::atomic<int> farewellFd{-1};

std::mutex& FarewellMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

Farewell& TheFarewell() {
    static auto* farewell = new Farewell;
    return *farewell;
}

void WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

struct SavedMode {
    int fd = -1;
    struct termios mode {};
};

SavedMode& TheSavedMode() {
    static auto* saved = new SavedMode;
    return *saved;
}

void RestoreTerminalMode() {
    SavedMode saved;
    {
        std::lock_guard lock(FarewellMutex());
        saved = TheSavedMode();
    }
    if (saved.fd >= 0) ::tcsetattr(saved.fd, TCSANOW, &saved.mode);
}

void SayFarewell() {
    Farewell farewell;
    {
        std::lock_guard lock(FarewellMutex());
        farewell = TheFarewell();
    }
    if (farewell.fd < 0) return;
    // Bytes a writer left in stdio's buffer are lost with the process; what reached the terminal
    // may end inside an escape sequence, which the farewell's own ESC cuts short.
    if (OutputMutex().try_lock_for(std::chrono::milliseconds(500)))
        WriteAll(farewell.fd, farewell.bytes);
}

sigset_t CleanupSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

[[noreturn]] void WaitAndClean(sigset_t signals) {
    int sig = 0;
    while (sigwait(&signals, &sig) != 0) {
    }
    // The lock is never given back: a worker about to create a temporary file now waits for the
    // end of the process instead of leaving a file the cleanup has already passed by.
    RegistryMutex().lock();
    for (const auto& path : Registry()) ::unlink(path.c_str());
    RestoreTerminalMode();
    SayFarewell();
    // Die of the signal itself: scripts and shells tell an interrupted run by its status.
    ::signal(sig, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    ::raise(sig);
    ::_exit(128 + sig);
}

}  // namespace

int CreateRegisteredTemporary(std::string& templ) {
    std::lock_guard lock(RegistryMutex());
    const int fd = ::mkostemp(templ.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    try {
        Registry().insert(templ);
    } catch (...) {
        ::close(fd);
        ::unlink(templ.c_str());
        errno = ENOMEM;
        return -1;
    }
    return fd;
}

void UnregisterTemporary(const std::string& path) {
    std::lock_guard lock(RegistryMutex());
    Registry().erase(path);
}

void SetInterruptTerminalMode(int fd, const struct termios& mode) {
    std::lock_guard lock(FarewellMutex());
    TheSavedMode() = {fd, mode};
}

void ClearInterruptTerminalMode() {
    std::lock_guard lock(FarewellMutex());
    TheSavedMode() = {};
}

void SetInterruptFarewell(int fd, std::string bytes) {
    std::lock_guard lock(FarewellMutex());
    TheFarewell() = {bytes.empty() ? -1 : fd, std::move(bytes)};
    farewellFd = TheFarewell().fd;
}

std::unique_lock<std::timed_mutex> HoldOutputAgainstInterrupt(int fd) {
    if (fd < 0 || fd != farewellFd.load()) return {};
    return std::unique_lock(OutputMutex());
}

void InstallInterruptCleanup() {
    const sigset_t signals = CleanupSignals();
    if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0) return;
    try {
        std::thread(WaitAndClean, signals).detach();
    } catch (const std::system_error&) {
        pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);  // no cleaner: keep the default deaths
    }
}

}  // namespace tessaro
