/*
 * Runs a program as a child process for the tests and gives back its exit status and output. The
 * arguments and a merged environment become null-ended pointer arrays for posix_spawn, the child's
 * three standard streams are tied to files, and the parent polls until the child ends or the time
 * limit passes. The output is read only after the child has been waited for, so it is complete.
 */
#include "RunProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/Files.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace tessaro::cli::test {
namespace {

constexpr auto kLimit = std::chrono::seconds(60);

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides) {
    std::vector<std::string> variables = overrides;
    for (char** v = environ; *v != nullptr; ++v) {
        const std::string variable = *v;
        // The "=" stays part of the name, so an override of HOME does not also remove HOMEPAGE.
        const std::string name = variable.substr(0, variable.find('=') + 1);
        bool overridden = false;
        for (const std::string& o : overrides) overridden = overridden || o.starts_with(name);
        if (!overridden) variables.push_back(variable);
    }
    return variables;
}

// The pointers lead into the strings of `words`, which must stay alive and unchanged until the
// spawn. The null at the end is how posix_spawn finds the length.
std::vector<char*> Pointers(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (auto& w : words) pointers.push_back(w.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

Outcome RunProgram(const std::string& program, const tessaro::test::TempDir& dir,
                   std::vector<std::string> args, const std::string& stdinPath,
                   const std::vector<std::string>& environment) {
    args.insert(args.begin(), program);
    std::vector<char*> argv = Pointers(args);
    std::vector<std::string> variables = EnvironmentWith(environment);
    std::vector<char*> envp = Pointers(variables);
    const std::string outPath = dir / ".stdout", errPath = dir / ".stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, stdinPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    Outcome outcome;
    // The outcome still has its initial status of -1 and empty output.
    if (spawned != 0) return outcome;
    int wstatus = 0;
    // A steady clock keeps the limit true when the system time is changed during a run.
    const auto deadline = std::chrono::steady_clock::now() + kLimit;
    // With WNOHANG the call gives 0 while the child runs. The call that ends the loop has also
    // collected the child and filled wstatus.
    while (waitpid(pid, &wstatus, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // This wait blocks, but only until the kill takes effect; it collects the child so
            // that no zombie stays behind.
            waitpid(pid, &wstatus, 0);
            outcome.hung = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A death by signal is reported as shells do it: SIGSEGV, 11, gives 139. A hung program keeps
    // -1.
    if (!outcome.hung)
        outcome.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    outcome.out = tessaro::test::ReadFile(outPath);
    outcome.err = tessaro::test::ReadFile(errPath);
    // Both files are removed so that a test listing `dir` finds what the program left there and
    // not these.
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return outcome;
}

}  // namespace tessaro::cli::test
