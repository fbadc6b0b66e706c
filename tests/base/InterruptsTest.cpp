#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/Interrupts.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace tessaro {
namespace {

using test::FilesIn;
using test::TempDir;
using test::WriteFile;

[[noreturn]] void InterruptedWhileWriting(const std::string& folder, int sig) {
    const rlimit noCore{0, 0};  // SIGQUIT's death leaves no core file behind
    ::setrlimit(RLIMIT_CORE, &noCore);
    InstallInterruptCleanup();
    std::string templ = folder + "/.doc.html.XXXXXX";
    if (CreateRegisteredTemporary(templ) < 0) ::_exit(99);
    ::kill(::getpid(), sig);
    for (;;) ::pause();  // the cleaner thread ends the process
}

TEST(InterruptCleanupDeathTest, RemovesTemporariesAndDiesOfTheSignal) {
    GTEST_FLAG_SET(death_test_style, "fast");  // the child must see the same folder
    for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
        TempDir dir;
        WriteFile(dir / "kept.html", "finished");
        EXPECT_EXIT(InterruptedWhileWriting(dir.path(), sig), testing::KilledBySignal(sig), "");
        EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"kept.html"}) << sig;
    }
}

TEST(InterruptCleanup, UnregisteredFilesAreLeftAlone) {
    GTEST_FLAG_SET(death_test_style, "fast");  // the child must see the same folder
    TempDir dir;
    EXPECT_EXIT(
        {
            std::string renamed = dir / "renamed.XXXXXX";
            if (CreateRegisteredTemporary(renamed) < 0) ::_exit(99);
            UnregisterTemporary(renamed);  // what a completed rename does
            ::rename(renamed.c_str(), (dir / "renamed.html").c_str());
            InterruptedWhileWriting(dir.path(), SIGTERM);
        },
        testing::KilledBySignal(SIGTERM), "");
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"renamed.html"});
}

// Ctrl-Z during a query: the terminal's own mode is put back for the stop and the raw one taken
// again when the process goes on. Alone in a session of its own, on a new pseudo-terminal, the
// process is not stopped at all (the kernel stops no orphaned process group), so it goes on at
// once: what shows is the stop counted and the raw mode back, also on standard input, fd 0.
[[noreturn]] void StoppedDuringAQuery() {
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) ::_exit(10);
    if (::setsid() < 0 || ::ioctl(slave, TIOCSCTTY, 0) != 0 || ::dup2(slave, 0) != 0) ::_exit(11);
    InstallInterruptCleanup();
    termios saved{};
    ::tcgetattr(0, &saved);
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    if (!EnterQueryTerminalMode(0, saved, raw)) ::_exit(12);
    ::kill(::getpid(), SIGTSTP);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(QueryTerminalModeStops() == 1 && QueryTerminalModeInForce())) {
        if (std::chrono::steady_clock::now() > giveUp) ::_exit(13);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    termios now{};
    ::tcgetattr(0, &now);
    if (now.c_lflag & ICANON) ::_exit(14);
    LeaveQueryTerminalMode();
    ::tcgetattr(0, &now);
    if (!(now.c_lflag & ICANON) || QueryTerminalModeInForce()) ::_exit(15);
    ::_exit(0);
}

TEST(InterruptCleanupDeathTest, AStopDuringAQueryGivesTheRawModeBack) {
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(StoppedDuringAQuery(), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tessaro
