#pragma once

#include <string>

namespace tessaro {

// Full path of the running program as the kernel knows it (/proc/self/exe), symbolic links of
// the start command resolved. Empty when the kernel cannot tell it (no /proc mounted); the
// callers then derive names from an empty path rather than failing start-up.
std::string ExecutablePath();

}  // namespace tessaro
