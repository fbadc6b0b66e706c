#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace tessaro::test {

// The user and group a test drops to when it runs as root: nobody and nogroup.
inline constexpr uid_t kNobodyUser = 65534;
inline constexpr gid_t kNobodyGroup = 65534;

// Runs work in a forked child and gives its exit status. When the test runs as root, the child
// first gives up root for user and group nobody, so checks that root passes by privilege (a
// read-only file, a folder without write permission) hold in the child all the same.
//
// Assertions in the child never reach the parent, so work reports through its result: 0 for
// what the test expects, any other small number naming what went wrong. Reserved: 125 when root
// could not be given up, 126 when work threw, 128 + the signal when the child was killed.
int RunUnprivileged(const std::function<int()>& work);

// Hands a file or folder the test made (as root) to the user the child runs as, so the child meets
// only the permissions the test gave it. Does nothing when the test does not run as root.
void HandToUnprivileged(const std::string& path);

}  // namespace tessaro::test
