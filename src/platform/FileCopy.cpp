#include "platform/FileCopy.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace tessaro {
namespace {

namespace fs = std::filesystem;

// A fresh, unique file beside `to`, so the final rename stays on one file system; empty with
// errno set when none can be made.
std::string MakeTemporarySibling(const std::string& to) {
    std::string pattern = to + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return {};
    ::close(fd);
    return pattern;
}

ErrorDetail Failure(ErrorReason reason, const std::string& path, int systemError) {
    return {reason, path, systemError, {}};
}

// Why `from` cannot be copied: it is missing or unreadable (the system says why), or it is
// something other than a plain file (a folder: EISDIR; anything else: EINVAL).
std::optional<ErrorDetail> SourceFault(const std::string& from) {
    std::error_code ec;
    const fs::file_status status = fs::status(from, ec);
    if (ec) return Failure(ErrorReason::CannotOpen, from, ec.value());
    if (fs::is_regular_file(status)) return std::nullopt;
    return Failure(ErrorReason::CannotOpen, from, fs::is_directory(status) ? EISDIR : EINVAL);
}

}  // namespace

std::optional<ErrorDetail> CopyFileReplacing(const std::string& from,
                                             const std::string& to) noexcept {
    try {
        if (auto fault = SourceFault(from)) return fault;
        const std::string temp = MakeTemporarySibling(to);
        if (temp.empty()) return Failure(ErrorReason::CannotCreate, to, errno);
        std::error_code ec;
        fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec);
        ErrorReason reason = ErrorReason::CannotWrite;
        if (!ec) {
            fs::rename(temp, to, ec);
            reason = ErrorReason::CannotCreate;
        }
        if (!ec) return std::nullopt;
        std::error_code ignored;
        fs::remove(temp, ignored);
        return Failure(reason, to, ec.value());
    } catch (...) {
        // Only allocation can throw here; the detail it returns needs none.
        return ErrorDetail{ErrorReason::OutOfResources, {}, 0, {}};
    }
}

}  // namespace tessaro
