/*
 * Turns a path into a blocking, read-only stdio stream, and a source into its kind plus a stream.
 * Each system call that fails ends in an exception carrying its errno, so no null stream is
 * returned. A local guard owns the descriptor until a FILE takes it over.
 */
#include "intake/OpenForReading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "base/Error.h"
#include "base/File.h"

namespace tessaro {
namespace {

// The cause comes in as a value because absolute() may change errno before the throw.
[[noreturn]] void FailToOpen(const std::string& path, int error) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    const std::string shown = ec ? path : full.string();
    throw CannotOpenError(shown, path, error);
}

// Closes the descriptor unless it has been handed to a FILE.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

}  // namespace

FilePtr OpenPictureFile(const std::string& path) {
    // O_NONBLOCK keeps open() from waiting for a writer when the name is a pipe; regular files
    // ignore it.
    Descriptor d{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (d.fd < 0) {
        FailToOpen(path, errno);
    }
    struct stat info {};
    if (::fstat(d.fd, &info) != 0) {
        FailToOpen(path, errno);
    }
    // open() accepts a directory for reading, so EISDIR is supplied by hand.
    if (S_ISDIR(info.st_mode)) {
        FailToOpen(path, EISDIR);
    }
    // On a pipe lseek fails with ESPIPE, which becomes the reported cause.
    if (!S_ISREG(info.st_mode) && ::lseek(d.fd, 0, SEEK_CUR) < 0) {
        FailToOpen(path, errno);
    }
    const int flags = ::fcntl(d.fd, F_GETFL);
    if (flags < 0 || ::fcntl(d.fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        FailToOpen(path, errno);
    }
    FilePtr file(::fdopen(d.fd, "rb"));
    if (!file) {
        FailToOpen(path, errno);
    }
    // The FILE closes the descriptor from here on; the guard would otherwise close it a second
    // time.
    d.fd = -1;
    return file;
}

OpenedPicture OpenPicture(const PictureSource& source, KindSet kinds) {
    const PictureKindInfo& kind = RequireKind(source.Extension(), kinds);
    if (source.OpenFile() != nullptr) return {kind, nullptr, source.OpenFile()};
    FilePtr file = OpenPictureFile(source.Path());
    // Taken before the move below, which leaves `file` null.
    std::FILE* const stream = file.get();
    return {kind, std::move(file), stream};
}

}  // namespace tessaro
