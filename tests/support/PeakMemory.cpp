/*
 * Measures memory in a forked child and sends the figure back through a pipe, so nothing work
 * allocates stays in the test process. The child notes its resident size, runs work, reads its
 * peak and reports the difference; the parent reads that before it reaps the child.
 */
#include "support/PeakMemory.h"

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace tessaro::test {
namespace {

std::uint64_t StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field, 0) == 0)
            return std::strtoull(line.c_str() + std::strlen(field), nullptr, 10);
    }
    return 0;
}

}  // namespace

std::int64_t PeakGrowthOf(const std::function<void()>& work) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    if (child == 0) {
        close(fds[0]);
        std::int64_t growth = -1;
        {
            malloc_trim(0);  // freed pages the parent left resident would hide new allocations
            // Sets the kernel's peak (VmHWM) back to the present resident size, so the later
            // reading counts from here.
            std::ofstream("/proc/self/clear_refs") << "5";
            const std::uint64_t before = StatusKiB("VmRSS:");
            try {
                work();
            } catch (...) {
            }
            growth = static_cast<std::int64_t>(StatusKiB("VmHWM:") - before) * 1024;
        }
        const bool sent = write(fds[1], &growth, sizeof growth) == sizeof growth;
        _exit(sent ? 0 : 1);
    }
    // The parent must drop its own write end: otherwise read would wait forever on a child that
    // died without reporting.
    close(fds[1]);
    std::int64_t growth = -1;
    if (read(fds[0], &growth, sizeof growth) != sizeof growth) growth = -1;
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return growth;
}

}  // namespace tessaro::test
