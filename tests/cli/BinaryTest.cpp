// The installed program as scripts see it: exit statuses, standard streams, usage messages.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "Fixtures.h"
#include "cli/HelpText.h"

extern char** environ;

namespace tessaro::cli {
namespace {

using namespace test;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs tessaro-convert with standard input from `stdinPath` and its output streams in files.
Outcome RunBinary(const TempDir& dir, std::vector<std::string> args,
                  const std::string& stdinPath = "/dev/null") {
    args.insert(args.begin(), TESSARO_CONVERT_BIN);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string outPath = dir / ".stdout", errPath = dir / ".stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, stdinPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Outcome outcome;
    if (spawned != 0) return outcome;
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    outcome.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    outcome.out = ReadFile(outPath);
    outcome.err = ReadFile(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return outcome;
}

TEST(Binary, VersionAndHelp) {
    TempDir dir;
    const Outcome version = RunBinary(dir, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "tessaro-convert 1.0.0.0\n");
    const Outcome help = RunBinary(dir, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, HelpText());
    EXPECT_EQ(help.err, "");
}

// The program keeps its font's measured ink under $XDG_CACHE_HOME and reads it back.
TEST(Binary, KeepsTheMeasuredGlyphsInTheUsersCache) {
    TempDir dir;
    const char* saved = std::getenv("XDG_CACHE_HOME");
    const std::string before = saved ? saved : "";
    ASSERT_EQ(::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1), 0);
    const Outcome first = RunBinary(dir, {"--ramp", "-m", "mono"});
    const Outcome second = RunBinary(dir, {"--ramp", "-m", "mono"});
    if (saved)
        ::setenv("XDG_CACHE_HOME", before.c_str(), 1);
    else
        ::unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(second.out, first.out);
    EXPECT_EQ(ReadFile(dir / "cache/tessaro/glyph-ink-courier").rfind("tessaro glyph ink", 0), 0u);
}

TEST(Binary, UsageErrorsExitWithTwoAndAUsageLine) {
    TempDir dir;
    WritePng(dir / "p.png", 4, 4, PhotoLike);
    const std::vector<std::vector<std::string>> lines = {
        {},
        {"--bogus", dir / "p.png"},
        {"-w", "wide", dir / "p.png"},
        {"-w", "-3", dir / "p.png"},
        {"-w", "100001", dir / "p.png"},
        {"-m", "rainbow", dir / "p.png"},
        {"-"},
        {"-o", dir / "one.html", dir / "p.png", dir / "p.png"},
        {"-f", "pdf", dir / "p.png"},
        {"--chars", "\xc3\xa9", dir / "p.png"},
        {"--chars", "", dir / "p.png"},
        {"--cell-aspect", "0", dir / "p.png"},
        {"--fit-terminal", "-w", "3", dir / "p.png"},
    };
    for (const auto& args : lines) {
        const Outcome o = RunBinary(dir, args);
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        EXPECT_EQ(o.status, 2) << shown;
        EXPECT_TRUE(o.err.starts_with("tessaro-convert: ")) << shown << o.err;
        EXPECT_NE(o.err.find(std::string(UsageLine()) + "\n"), std::string::npos) << o.err;
        EXPECT_EQ(o.out, "") << shown;
    }
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"p.png"}) << "nothing written";
}

TEST(Binary, ExitStatusTellsHowManyConverted) {
    TempDir dir;
    WritePng(dir / "good.png", 12, 9, PhotoLike);
    WriteFile(dir / "bad.bmp", "BM not really");
    struct Case {
        std::vector<std::string> inputs;
        int status;
    };
    const std::vector<Case> cases = {
        {{"good.png"}, 0},
        {{"good.png", "bad.bmp"}, 1},
        {{"bad.bmp", "missing.png"}, 2},
        {{"bad.bmp"}, 2},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"-q", "-m", "mono"};
        for (const auto& name : c.inputs) args.push_back(dir / name);
        const Outcome o = RunBinary(dir, args);
        EXPECT_EQ(o.status, c.status) << c.inputs.size() << " inputs: " << o.err;
        EXPECT_EQ(o.out, "");
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "good.html"));
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.html"));
}

TEST(Binary, PipesCarryTheSameDocumentAsFiles) {
    TempDir dir;
    WritePng(dir / "p.png", 40, 30, PhotoLike);
    const Outcome file =
        RunBinary(dir, {"--seed", "9", "-w", "25", "-o", dir / "p.html", dir / "p.png"});
    ASSERT_EQ(file.status, 0) << file.err;
    const std::string document = ReadFile(dir / "p.html");

    const Outcome toStdout = RunBinary(dir, {"--seed", "9", "-w", "25", "-o", "-", dir / "p.png"});
    EXPECT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, document);

    const Outcome piped =
        RunBinary(dir, {"--seed", "9", "-w", "25", "--type", "PNG", "-"}, dir / "p.png");
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, document);
    EXPECT_EQ(piped.err, "");
}

}  // namespace
}  // namespace tessaro::cli
