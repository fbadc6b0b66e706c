#include "base/Interrupts.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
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
