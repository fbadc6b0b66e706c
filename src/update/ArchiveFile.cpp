#include "update/ArchiveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include "base/Error.h"
#include "base/Format.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;

// Keeps ".<name>.tmp-XXXXXXXX" within the 255 bytes a file name may have.
constexpr std::size_t kMaxNameInTemporary = 200;
constexpr int kNameAttempts = 100;

[[noreturn]] void Fail(const std::string& path, int error) {
    throw IoError(Format("%s: %s", path.c_str(), std::generic_category().message(error).c_str()));
}

// The temporary file: closed and removed again unless it has been renamed into place.
class TemporaryFile {
  public:
    explicit TemporaryFile(const fs::path& target) {
        std::random_device random;
        const std::string name = target.filename().string().substr(0, kMaxNameInTemporary);
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, ".tmp-%08x", random());
            path_ = (target.parent_path() / ("." + name + suffix)).string();
            // 0666 before the umask, like any file the user creates.
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ >= 0 || errno != EEXIST) break;
        }
        if (fd_ < 0) Fail(target.string(), errno);
    }
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!renamed_) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int Descriptor() const { return fd_; }
    // Closes the file; 0 or the error.
    int Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }
    // 0 or the error.
    int RenameTo(const std::string& target) {
        if (::rename(path_.c_str(), target.c_str()) != 0) return errno;
        renamed_ = true;
        return 0;
    }

  private:
    std::string path_;
    int fd_ = -1;
    bool renamed_ = false;
};

int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// The file a name stands for: the target of a link, the name itself otherwise.
std::string ResolvedTarget(const std::string& path) {
    std::error_code ec;
    if (!fs::is_symlink(path, ec)) return path;
    const fs::path target = fs::weakly_canonical(path, ec);
    return ec ? path : target.string();
}

}  // namespace

void SaveFileReplacing(const std::string& path, std::string_view bytes) {
    const std::string target = ResolvedTarget(path);
    TemporaryFile file{fs::path(target)};
    // A replaced file keeps its permissions.
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
        ::fchmod(file.Descriptor(), existing.st_mode & 07777) != 0) {
        Fail(path, errno);
    }
    if (const int error = WriteAll(file.Descriptor(), bytes)) Fail(path, error);
    if (::fsync(file.Descriptor()) != 0) Fail(path, errno);
    if (const int error = file.Close()) Fail(path, error);
    if (const int error = file.RenameTo(target)) Fail(path, error);
}

}  // namespace tessaro
