// The converter stopped by a signal in the middle of a batch: what the interrupt cleanup in base
// promises, seen from the real program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <thread>

#include "Fixtures.h"

extern char** environ;

namespace tessaro::cli {
namespace {

using test::FilesIn;
using test::PhotoLike;
using test::TempDir;
using test::WritePng;

bool AnyDocumentStarted(const std::string& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(".")) return true;
    return false;
}

// The real program on a fast batch (many tiny pictures, two workers), stopped by a signal at a
// different moment each round: after every round no temporary file may be left. A worker that
// created its temporary file just after the cleanup had run used to leave it behind in about a
// third of the rounds.
TEST(InterruptCleanup, SignalDuringAFastBatchLeavesNoTemporaryFile) {
    TempDir dir;
    constexpr int kPictures = 150;
    std::vector<std::string> args = {
        TESSARO_CONVERT_BIN, "-q", "-m", "acgt", "-w", "4", "-j", "2", "-o", dir / "out/"};
    std::filesystem::create_directory(dir / "out");
    for (int i = 0; i < kPictures; ++i) {
        const std::string name = dir / ("p" + std::to_string(i) + ".png");
        WritePng(name, 4, 4, PhotoLike);
        args.push_back(name);
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::mt19937 random(12345);
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    int interrupted = 0;
    for (int round = 0; round < 30; ++round) {
        for (const auto& entry : std::filesystem::directory_iterator(dir / "out"))
            std::filesystem::remove(entry.path());
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // Wait until the workers are writing, then a little more, so the signal falls anywhere
        // in the batch; no assertion depends on when it arrives.
        int status = 0;
        bool ended = false;
        while (!ended && !AnyDocumentStarted(dir / "out")) {
            ended = waitpid(pid, &status, WNOHANG) == pid;
            std::this_thread::yield();
        }
        const int sig = signals[round % 3];
        if (!ended) {
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
            ::kill(pid, sig);
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
        }
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), sig);
            ++interrupted;
        }
        for (const auto& name : FilesIn(dir / "out"))
            ASSERT_FALSE(name.starts_with(".")) << "round " << round << " left " << name;
    }
    EXPECT_GT(interrupted, 0) << "no round was interrupted mid-batch";
}

}  // namespace
}  // namespace tessaro::cli
