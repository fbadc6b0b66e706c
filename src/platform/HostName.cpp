#include "platform/HostName.h"

#include <limits.h>
#include <unistd.h>

#include <array>

namespace tessaro {

std::string HostName() {
    // HOST_NAME_MAX excludes the terminator, and gethostname need not write one when it truncates.
    std::array<char, HOST_NAME_MAX + 2> buffer{};
    if (::gethostname(buffer.data(), buffer.size() - 1) != 0) return {};
    return std::string(buffer.data());
}

}  // namespace tessaro
