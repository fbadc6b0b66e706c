#include "base/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "base/Error.h"
#include "base/File.h"
#include "base/Format.h"
#include "base/Interrupts.h"

namespace tessaro {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kStreamBuffer = 64 * 1024;
// Keeps ".<name>.XXXXXX" within the 255 bytes a file name may have, whatever the final name.
constexpr std::size_t kMaxNameInTemp = 200;

// Read from /proc rather than with umask(), which can only be read by changing it for every
// thread of the process at once.
mode_t ProcessUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("Umask:"))
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    return 022;
}

// The mode of the regular file at finalPath (through a link, for Links::Follow; the name itself
// for Links::Replace), else what a plain create gives.
mode_t ModeFor(const std::string& finalPath, AtomicFile::Links links) {
    struct stat st {};
    const int looked = links == AtomicFile::Links::Follow ? ::stat(finalPath.c_str(), &st)
                                                          : ::lstat(finalPath.c_str(), &st);
    if (looked == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
    return 0666 & ~ProcessUmask();
}

// Where a chain of symbolic links ends, whether or not a file is there yet. A link whose target
// is missing thus gets the document at its target, as a link to an existing file does, instead
// of being replaced by a plain file.
std::string FollowLinks(const std::string& path) {
    constexpr int kMaxLinks = 40;  // the kernel's own limit for one lookup
    fs::path current = path;
    for (int i = 0; i < kMaxLinks; ++i) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(current, ec))) return current.string();
        const fs::path target = fs::read_symlink(current, ec);
        if (ec) throw CannotCreateError(path, ec.value());
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    throw CannotCreateError(path, ELOOP);
}

std::string TempTemplate(const std::string& finalPath) {
    const fs::path final(finalPath);
    std::string name = final.filename().string().substr(0, kMaxNameInTemp);
    return (final.parent_path() / ("." + name + ".XXXXXX")).string();
}

}  // namespace

std::string CannotCreateText(const std::string& path, int err) {
    return Format("Datei %s kann nicht erstellt werden. %s", path.c_str(),
                  SystemMessage(err).c_str());
}

IoError CannotCreateError(const std::string& path, int err) {
    return IoError(CannotCreateText(path, err), {ErrorReason::CannotCreate, path, err, {}});
}

AtomicFile::AtomicFile(std::string finalPath, Links links)
    : finalPath_(std::move(finalPath)), links_(links) {
    struct stat st {};
    if (links_ == Links::Replace) {
        // A regular file that may not be written is refused as for a document; anything else
        // at the name is only ever replaced by the rename.
        if (::lstat(finalPath_.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(finalPath_.c_str(), W_OK) != 0)
            throw CannotCreateError(finalPath_, errno);
    } else {
        if (::stat(finalPath_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            if (S_ISDIR(st.st_mode)) throw CannotCreateError(finalPath_, EISDIR);
            OpenDirect();
            return;
        }
        finalPath_ = FollowLinks(finalPath_);
        if (::access(finalPath_.c_str(), F_OK) == 0 && ::access(finalPath_.c_str(), W_OK) != 0)
            throw CannotCreateError(finalPath_, errno);
    }
    CreateTemporary();
    std::setvbuf(stream_, nullptr, _IOFBF, kStreamBuffer);
}

void AtomicFile::OpenDirect() {
    errno = 0;
    stream_ = std::fopen(finalPath_.c_str(), "wb");
    if (!stream_) throw CannotCreateError(finalPath_, errno ? errno : EIO);
    direct_ = true;
}

void AtomicFile::CreateTemporary() {
    const mode_t mode = ModeFor(finalPath_, links_);
    std::string templ = TempTemplate(finalPath_);
    const int fd = CreateRegisteredTemporary(templ);
    if (fd < 0) throw CannotCreateError(finalPath_, errno);
    tempPath_ = templ;
    stream_ = ::fdopen(fd, "wb");
    if (!stream_ || ::fchmod(fd, mode) != 0) {
        const int err = errno;
        if (!stream_) ::close(fd);
        Discard();
        throw CannotCreateError(finalPath_, err);
    }
}

AtomicFile::~AtomicFile() {
    Discard();
}

void AtomicFile::Commit() {
    if (!stream_) throw CannotCreateError(finalPath_, EBADF);
    try {
        // A failed write and a failed close are told apart there.
        CloseWrittenFile(FilePtr(std::exchange(stream_, nullptr)), finalPath_);
    } catch (const IoError&) {
        Discard();
        throw;
    }
    if (!direct_ && std::rename(tempPath_.c_str(), finalPath_.c_str()) != 0) {
        const int err = errno;
        Discard();
        throw CannotCreateError(finalPath_, err);
    }
    UnregisterTemporary(tempPath_);
    tempPath_.clear();
}

void AtomicFile::Discard() {
    if (stream_) std::fclose(stream_);
    stream_ = nullptr;
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        UnregisterTemporary(tempPath_);
    }
    tempPath_.clear();
}

}  // namespace tessaro
