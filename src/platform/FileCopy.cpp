#include "platform/FileCopy.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace tessaro {
namespace {

namespace fs = std::filesystem;

// A fresh, unique file beside `to`, so the final rename stays on one file system.
std::string MakeTemporarySibling(const std::string& to) {
    std::string pattern = to + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return {};
    ::close(fd);
    return pattern;
}

}  // namespace

bool CopyFileReplacing(const std::string& from, const std::string& to) noexcept {
    try {
        std::error_code ec;
        if (!fs::is_regular_file(from, ec)) return false;
        const std::string temp = MakeTemporarySibling(to);
        if (temp.empty()) return false;
        fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec);
        if (!ec) fs::rename(temp, to, ec);
        if (ec) {
            std::error_code ignored;
            fs::remove(temp, ignored);
            return false;
        }
        return true;
    } catch (...) {
        // Only allocation can throw here; a failed copy is reported as such.
        return false;
    }
}

}  // namespace tessaro
