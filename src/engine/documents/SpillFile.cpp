/*
 * Holds byte strings in a temporary file that has no name, and reads them back by the place Append
 * returned. Appends collect in a buffer, and size_ counts buffered and written bytes alike, so a
 * place is final before its bytes reach the file. ReadInto therefore empties the buffer first. It
 * reads with pread, which leaves the file position at the end, where the next write must go.
 */
#include "engine/documents/SpillFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/Error.h"
#include "base/Format.h"
#include "base/Interrupts.h"

namespace tessaro {
namespace {

constexpr std::size_t kBufferBytes = 256 * 1024;

std::string TempFolder() {
    const char* dir = std::getenv("TMPDIR");
    return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

// File systems without O_TMPFILE get a named file, registered so an interrupt between its
// creation and its removal still removes it, and removed at once.
int NamelessFile(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // Only errors that mean O_TMPFILE is unsupported lead to the named file; others go back with
    // errno set for the constructor to raise.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    std::string templ = folder + "/.tessaro-page.XXXXXX";
    const int named = CreateRegisteredTemporary(templ);
    if (named < 0) return named;
    ::unlink(templ.c_str());
    // Unregistered only after the unlink: the other way round, an interrupt in between would leave
    // the file behind.
    UnregisterTemporary(templ);
    return named;
}

}  // namespace

SpillFile::SpillFile() : folder_(TempFolder()), fd_(NamelessFile(folder_)) {
    if (fd_.get() < 0) Fail(errno);
    buffer_.reserve(kBufferBytes);
}

SpillPlace SpillFile::Append(std::string_view bytes) {
    const SpillPlace place{size_, bytes.size()};
    // With 200 KiB buffered, a piece of 100 KiB first sends the 200 out and then waits in the
    // buffer; one of 300 KiB follows them to the file at once. Either way the bytes keep their
    // order.
    if (buffer_.size() + bytes.size() > kBufferBytes) WriteBuffer();
    if (bytes.size() >= kBufferBytes) {
        buffer_.assign(bytes);
        WriteBuffer();
    } else {
        buffer_.append(bytes);
    }
    size_ += bytes.size();
    return place;
}

void SpillFile::ReadInto(const SpillPlace& place, std::string& text) {
    WriteBuffer();
    const std::size_t start = text.size();
    text.resize(start + place.size);
    std::size_t have = 0;
    while (have < place.size) {
        const ssize_t n = ::pread(fd_.get(), text.data() + start + have, place.size - have,
                                  static_cast<off_t>(place.offset + have));
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ends before the place does, reported as EIO instead of looping
        // forever.
        if (n <= 0) Fail(n < 0 ? errno : EIO);
        have += static_cast<std::size_t>(n);
    }
}

void SpillFile::WriteBuffer() {
    const char* data = buffer_.data();
    std::size_t left = buffer_.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_.get(), data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Fail(n < 0 ? errno : ENOSPC);
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    buffer_.clear();
}

void SpillFile::Fail(int error) const {
    throw IoError(
        Format("Temporäre Datei in %s: %s", folder_.c_str(), SystemMessage(error).c_str()),
        {ErrorReason::CannotWrite, folder_, error, {}});
}

}  // namespace tessaro
