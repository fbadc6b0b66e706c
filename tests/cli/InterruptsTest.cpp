/*
 * Proves the interrupt cleanup on a process that really dies: each death test forks a child that
 * registers temporary names, signals itself and waits to be ended. The parent then checks which
 * signal killed the child and lists the folder, the one place where the child's removals can be
 * seen.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>

#include "Fixtures.h"
#include "cli/Interrupts.h"

namespace tessaro::cli {
namespace {

using test::FilesIn;
using test::TempDir;
using test::WriteFile;

// Runs in the forked child only. The name need not exist on disk, and the endless loop keeps the
// promise not to return even if pause() comes back after a handled signal.
[[noreturn]] void InterruptedWhileWriting(const std::string& temporary, int sig) {
    InstallInterruptCleanup();
    RegisterTemporary(temporary);
    ::kill(::getpid(), sig);
    for (;;) ::pause();  // the cleaner thread ends the process
}

TEST(InterruptCleanupDeathTest, RemovesTemporariesAndDiesOfTheSignal) {
    GTEST_FLAG_SET(death_test_style, "fast");  // the child must see the same folder
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        TempDir dir;
        WriteFile(dir / ".doc.html.AbC123", "half a document");
        WriteFile(dir / "kept.html", "finished");
        // KilledBySignal accepts only death by that very signal; an ordinary exit with a status
        // such as 130 would fail.
        EXPECT_EXIT(InterruptedWhileWriting(dir / ".doc.html.AbC123", sig),
                    testing::KilledBySignal(sig), "");
        EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"kept.html"}) << sig;
    }
}

TEST(InterruptCleanup, UnregisteredFilesAreLeftAlone) {
    GTEST_FLAG_SET(death_test_style, "fast");  // the child must see the same folder
    TempDir dir;
    WriteFile(dir / "renamed.html", "finished");
    EXPECT_EXIT(
        {
            RegisterTemporary(dir / "renamed.html");
            UnregisterTemporary(dir / "renamed.html");  // what a completed rename does
            InterruptedWhileWriting(dir / "other", SIGTERM);
        },
        testing::KilledBySignal(SIGTERM), "");
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"renamed.html"});
}

}  // namespace
}  // namespace tessaro::cli
