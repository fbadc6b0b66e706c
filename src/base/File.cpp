#include "base/File.h"

#include <cerrno>
#include <cstring>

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

}  // namespace

void CloseWrittenFile(FilePtr file, const std::string& path) {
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
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
        std::fflush(file.get()) != 0) {
        const int error = LastError();
        throw IoError(Format("Datei %s kann nicht geschrieben werden. %s", path.c_str(),
                             SystemMessage(error).c_str()),
                      {ErrorReason::CannotWrite, path, error, {}});
    }
    CloseWrittenFile(std::move(file), path);
}

}  // namespace tessaro
