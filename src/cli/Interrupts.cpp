/*
 * Keeps a set of temporary paths, guarded by one mutex, and a detached thread that waits for the
 * three ending signals, deletes those files and lets the signal end the process.
 */
#include "cli/Interrupts.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <mutex>
#include <set>
#include <thread>

namespace tessaro::cli {

namespace {

std::mutex& RegistryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::set<std::string>& Registry() {
    static std::set<std::string> paths;
    return paths;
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
    // sigwait returns an error number on failure, so the wait is simply repeated.
    while (sigwait(&signals, &sig) != 0) {
    }
    {
        std::lock_guard lock(RegistryMutex());
        for (const auto& path : Registry()) ::unlink(path.c_str());
        Registry().clear();
    }
    // Die of the signal itself: scripts and shells tell an interrupted run by its status.
    ::signal(sig, SIG_DFL);
    // The signal is still blocked in this thread, and raise would leave it pending. Should the
    // process survive, _exit gives the shell's form of the status, 130 for SIGINT (2).
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    ::raise(sig);
    ::_exit(128 + sig);
}

}  // namespace

void RegisterTemporary(const std::string& path) {
    std::lock_guard lock(RegistryMutex());
    Registry().insert(path);
}

void UnregisterTemporary(const std::string& path) {
    std::lock_guard lock(RegistryMutex());
    Registry().erase(path);
}

void InstallInterruptCleanup() {
    const sigset_t signals = CleanupSignals();
    // Blocking comes before the thread starts, which inherits the mask that sigwait relies on.
    if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0) return;
    try {
        std::thread(WaitAndClean, signals).detach();
    } catch (const std::system_error&) {
        pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);  // no cleaner: keep the default deaths
    }
}

}  // namespace tessaro::cli
