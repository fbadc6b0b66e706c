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

// What a stop writes, and how many stops there were.
struct StopFarewell {
    int fd = -1;
    std::string onStop;
    std::string onContinue;
};

std::mutex& StopFarewellMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

StopFarewell& TheStopFarewell() {
    static auto* farewell = new StopFarewell;
    return *farewell;
}

std::atomic<unsigned> stopsSoFar{0};
std::atomic<bool> windowSizeChanged{false};

void NoteWindowSizeChange(int) {
    windowSizeChanged = true;
}

// A query's terminal modes; inForce while the terminal is in `raw`.
struct QueryMode {
    int fd = -1;
    struct termios saved {};
    struct termios raw {};
    bool inForce = false;
    unsigned stops = 0;
};

std::mutex& QueryModeMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

QueryMode& TheQueryMode() {
    static auto* mode = new QueryMode;
    return *mode;
}

// Puts the terminal's own mode back if a query has it in the raw one; with the lock held.
void RestoreQueryMode(QueryMode& mode) {
    if (!mode.inForce) return;
    ::tcsetattr(mode.fd, TCSANOW, &mode.saved);
    mode.inForce = false;
}

void RestoreTerminalMode() {
    std::lock_guard lock(QueryModeMutex());
    RestoreQueryMode(TheQueryMode());
}

// After a stop, a query still under way gets its raw mode back, but only in the foreground: a
// job that bg sent to the background would be stopped again (SIGTTOU) by the change, and the
// terminal is the shell's by then.
void ResumeRawMode() {
    std::lock_guard lock(QueryModeMutex());
    QueryMode& mode = TheQueryMode();
    if (mode.fd < 0 || mode.inForce) return;
    if (::tcgetpgrp(mode.fd) != ::getpgrp()) return;
    mode.inForce = ::tcsetattr(mode.fd, TCSANOW, &mode.raw) == 0;
}

// Ctrl-Z: the shell gets its terminal back in the mode it left it in. The signal is raised again
// in this thread, the only one that lets it through, so the default action stops the whole
// process; raise returns once the process goes on (SIGCONT). The output lock is held across the
// stop, so no frame is drawn between the farewell and the stop, nor before the greeting after it.
void StopAsTheDefaultWould() {
    {
        std::lock_guard lock(QueryModeMutex());
        QueryMode& mode = TheQueryMode();
        RestoreQueryMode(mode);
        if (mode.fd >= 0) ++mode.stops;
    }
    StopFarewell farewell;
    {
        std::lock_guard lock(StopFarewellMutex());
        farewell = TheStopFarewell();
    }
    // A terminal stopped with Ctrl-S may hold a writer as long as it likes: the stop waits a
    // moment for it, then goes ahead without the farewell.
    std::unique_lock output(OutputMutex(), std::defer_lock);
    if (farewell.fd >= 0 && output.try_lock_for(std::chrono::milliseconds(500)))
        WriteAll(farewell.fd, farewell.onStop);
    ++stopsSoFar;
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
    ::raise(SIGTSTP);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    ResumeRawMode();
    if (output.owns_lock() && ::tcgetpgrp(farewell.fd) == ::getpgrp())
        WriteAll(farewell.fd, farewell.onContinue);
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
    sigaddset(&set, SIGQUIT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    sigaddset(&set, SIGTSTP);
    return set;
}

[[noreturn]] void WaitAndClean(sigset_t signals) {
    int sig = 0;
    for (;;) {
        if (sigwait(&signals, &sig) != 0) continue;
        if (sig != SIGTSTP) break;
        StopAsTheDefaultWould();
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

bool EnterQueryTerminalMode(int fd, const struct termios& saved, const struct termios& raw) {
    std::lock_guard lock(QueryModeMutex());
    if (::tcsetattr(fd, TCSANOW, &raw) != 0) return false;
    TheQueryMode() = {fd, saved, raw, true};
    return true;
}

void LeaveQueryTerminalMode() {
    std::lock_guard lock(QueryModeMutex());
    QueryMode& mode = TheQueryMode();
    if (mode.inForce) ::tcsetattr(mode.fd, TCSANOW, &mode.saved);
    mode = {};
}

bool QueryTerminalModeInForce() {
    std::lock_guard lock(QueryModeMutex());
    return TheQueryMode().inForce;
}

unsigned QueryTerminalModeStops() {
    std::lock_guard lock(QueryModeMutex());
    return TheQueryMode().stops;
}

void SetStopFarewell(int fd, std::string onStop, std::string onContinue) {
    std::lock_guard lock(StopFarewellMutex());
    TheStopFarewell() = {fd, std::move(onStop), std::move(onContinue)};
}

unsigned StopsSoFar() {
    return stopsSoFar.load();
}

void WatchWindowSize() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_handler = NoteWindowSizeChange;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGWINCH, &action, nullptr);
    });
}

bool TakeWindowSizeChange() {
    return windowSizeChanged.exchange(false);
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
