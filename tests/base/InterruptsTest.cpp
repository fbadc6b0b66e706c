#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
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

}  // namespace
}  // namespace tessaro
