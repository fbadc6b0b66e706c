#include "base/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "base/Descriptor.h"
#include "base/Error.h"
#include "base/Format.h"

namespace tessaro {

IoError CannotOpenError(const std::string& shown, const std::string& path, int systemError) {
    return IoError(Format("Datei %s kann nicht geöffnet werden. %s", shown.c_str(),
                          std::strerror(systemError)),
                   {ErrorReason::CannotOpen, path, systemError, {}});
}
namespace {

// The error a failed stdio call left, never "Success" when the library did not set one.
int LastError() {
    return errno != 0 ? errno : EIO;
}

IoError CannotWriteError(const std::string& path, int error) {
    return IoError(Format("Datei %s kann nicht geschrieben werden. %s", path.c_str(),
                          SystemMessage(error).c_str()),
                   {ErrorReason::CannotWrite, path, error, {}});
}

}  // namespace

void CloseWrittenFile(FilePtr file, const std::string& path) {
    // The data still buffered goes out first, so a failure to write it is told as a write; only
    // then is the file closed, and what fails there is the close (a network file system or a
    // quota may refuse the data only now).
    errno = 0;
    if (std::fflush(file.get()) != 0 || std::ferror(file.get())) {
        throw CannotWriteError(path, LastError());
    }
    errno = 0;
    if (std::fclose(file.release()) != 0) {
        const int error = LastError();
        throw IoError(Format("Datei %s kann nicht geschlossen werden. %s", path.c_str(),
                             SystemMessage(error).c_str()),
                      {ErrorReason::CannotClose, path, error, {}});
    }
}

FilePtr CreateForWriting(const std::string& path) {
    errno = 0;
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        const int error = LastError();
        throw IoError(Format("Datei %s kann nicht erstellt werden. %s", path.c_str(),
                             SystemMessage(error).c_str()),
                      {ErrorReason::CannotCreate, path, error, {}});
    }
    return file;
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
    FilePtr file = CreateForWriting(path);
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        throw CannotWriteError(path, LastError());
    CloseWrittenFile(std::move(file), path);
}

std::optional<std::string> ReadOwnFile(const std::string& path, std::size_t most) {
    const Descriptor d(
        ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    struct stat info {};
    if (d.get() < 0 || ::fstat(d.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<std::uint64_t>(info.st_size) > most)
        return std::nullopt;
    // As much as it had when it was looked at: what is written after that is not read.
    std::string text(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(d.get(), text.data() + got, text.size() - got);
        if (n == 0) break;
        if (n < 0 && errno != EINTR) return std::nullopt;
        if (n > 0) got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    return text;
}

}  // namespace tessaro
