/*
 * Reads the link through the error_code overload, so a failed read gives an empty string, not an
 * exception.
 */
#include "platform/ExecutablePath.h"

#include <filesystem>
#include <system_error>

namespace tessaro {

std::string ExecutablePath() {
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return path.string();
}

}  // namespace tessaro
