#include "support/Unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

namespace tessaro::test {

namespace {

constexpr int kCannotDrop = 125;
constexpr int kThrew = 126;

// Group first: once the user is nobody, the process may no longer change its groups.
bool DropRoot() {
    if (::geteuid() != 0) return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNobodyGroup) == 0 &&
           ::setuid(kNobodyUser) == 0 && ::geteuid() == kNobodyUser;
}

}  // namespace

int RunUnprivileged(const std::function<int()>& work) {
    // Output buffered now would be written twice, once by each process.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        int status = kCannotDrop;
        if (DropRoot()) {
            try {
                status = work();
            } catch (...) {
                status = kThrew;
            }
        }
        // _exit: the parent's objects (temporary folders among them) belong to the parent.
        ::_exit(status);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("waitpid failed");
    }
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

void HandToUnprivileged(const std::string& path) {
    if (::geteuid() != 0) return;
    if (::chown(path.c_str(), kNobodyUser, kNobodyGroup) != 0)
        throw std::runtime_error("cannot hand " + path + " to nobody");
}

}  // namespace tessaro::test
