#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "support/Files.h"
#include "support/TempDir.h"
#include "platform/XdgOpener.h"

namespace tessaro {
namespace {

using test::FilesIn;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// A stand-in for xdg-open that appends each argument it gets, NUL-terminated, to a file.
std::string MakeRecorder(const TempDir& dir, const std::string& name) {
    const std::string script = dir / name;
    WriteFile(script, "#!/bin/sh\nprintf '%s\\0' \"$@\" >> '" + (dir / "args") + "'\n");
    ::chmod(script.c_str(), 0755);
    return script;
}

std::vector<std::string> RecordedArguments(const TempDir& dir) {
    std::vector<std::string> args;
    const std::string bytes = ReadFile(dir / "args");
    for (std::size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos;
         start = end + 1)
        args.push_back(bytes.substr(start, end - start));
    return args;
}

TEST(XdgOpener, EveryNameArrivesAsOneArgumentAndNothingRunsFromIt) {
    TempDir dir;
    const std::vector<std::string> names = {
        dir / "plain.html",
        dir / "with space.html",
        dir / "semi;touch pwned1.html",
        dir / "$(touch pwned2).html",
        dir / "`touch pwned3`.html",
        dir / "quote'\"mix.html",
        dir / "new\nline.html",
        "https://example.org/a?b=c&d=e",
    };
    const std::string cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    {
        XdgOpener opener(MakeRecorder(dir, "recorder"));
        for (const auto& name : names) opener.Open(name);
        opener.WaitForHandlers();
    }
    std::filesystem::current_path(cwd);
    // The handlers run side by side, so their records come in any order.
    auto recorded = RecordedArguments(dir);
    auto expected = names;
    std::sort(recorded.begin(), recorded.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(recorded, expected);
    EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"args", "recorder"}))
        << "no name may reach a shell";
}

TEST(XdgOpener, NamesBeginningWithADashAreNoOptions) {
    EXPECT_EQ(XdgOpener::ArgumentFor("--help.html"), "./--help.html");
    EXPECT_EQ(XdgOpener::ArgumentFor("-x"), "./-x");
    EXPECT_EQ(XdgOpener::ArgumentFor("/abs/-x.html"), "/abs/-x.html");
    EXPECT_EQ(XdgOpener::ArgumentFor(""), "");
}

TEST(XdgOpener, ProgramIsFoundOnPathAndAMissingOneIsNoError) {
    TempDir dir;
    MakeRecorder(dir, "fake-xdg-open");
    const char* oldPath = std::getenv("PATH");
    const std::string saved = oldPath ? oldPath : "";
    ::setenv("PATH", (dir.path() + ":" + saved).c_str(), 1);
    {
        XdgOpener opener("fake-xdg-open");
        opener.Open("/some/doc.html");
        opener.WaitForHandlers();
    }
    ::setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(RecordedArguments(dir), std::vector<std::string>{"/some/doc.html"});

    XdgOpener missing("/nonexistent/xdg-open");
    EXPECT_NO_THROW(missing.Open("/some/doc.html"));
    missing.WaitForHandlers();
}

// The converter blocks SIGINT and SIGTERM in its threads; a browser started from there must
// still stop on Ctrl-C.
TEST(XdgOpener, HandlerStartsWithNoSignalBlocked) {
    TempDir dir;
    // exec: the shell itself blocks signals for a moment around every fork; grep inherits the
    // mask the handler was started with.
    const std::string script = dir / "mask";
    WriteFile(script,
              "#!/bin/sh\nexec grep SigBlk /proc/self/status > '" + (dir / "mask.txt") + "'\n");
    ::chmod(script.c_str(), 0755);
    sigset_t block, old;
    sigemptyset(&block);
    sigaddset(&block, SIGTERM);
    sigaddset(&block, SIGINT);
    pthread_sigmask(SIG_BLOCK, &block, &old);
    XdgOpener opener(script);
    opener.Open("/doc.html");
    opener.WaitForHandlers();
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    EXPECT_EQ(ReadFile(dir / "mask.txt"), "SigBlk:\t0000000000000000\n");
}

// The handler blocks until the test lets it go; Open must have returned long before, as the
// converter must not sit waiting for a browser window to close.
TEST(XdgOpener, DoesNotWaitForTheHandler) {
    TempDir dir;
    const std::string fifo = dir / "gate";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string script = dir / "slow";
    WriteFile(script,
              "#!/bin/sh\nread line < '" + fifo + "'\necho \"$line\" > '" + (dir / "done") + "'\n");
    ::chmod(script.c_str(), 0755);
    XdgOpener opener(script);
    opener.Open("/doc.html");  // returns while the handler is still blocked on the gate
    const int gate = ::open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(gate, 0);
    ASSERT_EQ(::write(gate, "go\n", 3), 3);
    ::close(gate);
    opener.WaitForHandlers();
    EXPECT_EQ(ReadFile(dir / "done"), "go\n");
}

// A batch of many documents must not start as many browsers at once: each handler notes how
// many are running while it runs, and no note may exceed the limit.
TEST(XdgOpener, AtMostAFewHandlersRunAtOnce) {
    TempDir dir;
    std::filesystem::create_directory(dir / "running");
    const std::string script = dir / "counting";
    WriteFile(script,
              "#!/bin/sh\n"
              "touch '" +
                  (dir / "running") +
                  "'/$$\n"
                  "ls '" +
                  (dir / "running") + "' | wc -l >> '" + (dir / "counts") +
                  "'\n"
                  "sleep 0.2\n"
                  "rm '" +
                  (dir / "running") + "'/$$\n");
    ::chmod(script.c_str(), 0755);
    XdgOpener opener(script, 3);
    for (int i = 0; i < 12; ++i) opener.Open("/doc" + std::to_string(i) + ".html");
    opener.WaitForHandlers();
    std::istringstream counts(ReadFile(dir / "counts"));
    int notes = 0, most = 0;
    for (int n; counts >> n; ++notes) most = std::max(most, n);
    EXPECT_EQ(notes, 12);
    EXPECT_LE(most, 3);
}

}  // namespace
}  // namespace tessaro
