/*
 * Copies a stream into a temporary file that can be sought. SpoolToTempFile reads the first bytes,
 * has them matched against the signature table, and creates the file only once they fit; then it
 * writes the head and the rest in chunks, counting against the limit, and rewinds. Copying goes
 * through bare descriptors, and stdio comes in again only for the returned handle. Failed reads
 * and writes are thrown as IoError.
 */
#include "cli/StdinSpool.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "base/AsciiCase.h"
#include "base/Descriptor.h"
#include "base/Error.h"
#include "base/Format.h"
#include "base/Interrupts.h"
#include "cli/Sizes.h"

namespace tessaro::cli {

namespace {

using namespace std::string_view_literals;

// Enough for every signature below; EMF names itself 40 bytes in.
constexpr std::size_t kHeadBytes = 44;
constexpr std::size_t kChunk = 64 * 1024;

struct Signature {
    std::string_view kinds;  // extensions separated by blanks
    std::string_view magic;
    std::size_t offset = 0;
};

// The sv suffix keeps each literal's full length; built from a plain pointer, "II*\0" would lose
// its NUL and the ico magic would be empty.
constexpr Signature kSignatures[] = {
    {"png", "\x89PNG\r\n\x1a\n"sv},
    {"jpg jpeg", "\xFF\xD8\xFF"sv},
    {"bmp", "BM"sv},
    {"tif tiff", "II*\0"sv},
    {"tif tiff", "MM\0*"sv},
    {"tif tiff", "II+\0"sv},  // BigTIFF
    {"tif tiff", "MM\0+"sv},
    {"ico", "\0\0\1\0"sv},
    {"wmf", "\xD7\xCD\xC6\x9A"sv},  // placeable
    {"wmf", "\1\0\x09\0"sv},        // plain, in memory
    {"wmf", "\2\0\x09\0"sv},        // plain, on disk
    {"emf", " EMF"sv, 40},
    {"gif", "GIF87a"sv},
    {"gif", "GIF89a"sv},
    {"webp", "WEBP"sv, 8},  // after "RIFF" and the chunk size
};

bool NamesKind(std::string_view kinds, std::string_view kind) {
    while (!kinds.empty()) {
        const auto blank = kinds.find(' ');
        if (kinds.substr(0, blank) == kind) return true;
        if (blank == std::string_view::npos) break;
        kinds.remove_prefix(blank + 1);
    }
    return false;
}

std::string Hex(std::string_view bytes) {
    std::string text;
    // Room for a blank, two digits and the NUL. The loop takes unsigned char, since a negative
    // char such as 0x89 would be widened to ffffff89.
    char one[4];
    for (unsigned char c : bytes.substr(0, 8)) {
        std::snprintf(one, sizeof one, text.empty() ? "%02x" : " %02x", c);
        text += one;
    }
    return text;
}

[[noreturn]] void Fail(const std::string& what, int err) {
    throw IoError(Format("%s: %s", what.c_str(), std::generic_category().message(err).c_str()));
}

std::string TempFolder() {
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

// Names the folder, so "No space left on device" says where space ran out.
[[noreturn]] void FailSpool(int err) {
    Fail("temporary file for standard input in " + TempFolder(), err);
}

// A file with no name, so nothing is left behind whatever ends the process. File systems
// without O_TMPFILE get a named file that is removed at once.
int AnonymousFile() {
    const std::string dir = TempFolder();
    int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // These three errors can mean that the kernel or file system does not support O_TMPFILE;
    // another, such as a full disk, goes back to the caller in errno.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    std::string templ = dir + "/.tessaro-stdin.XXXXXX";
    fd = CreateRegisteredTemporary(templ);
    if (fd < 0) return fd;
    ::unlink(templ.c_str());
    // Comes after the unlink, so the name is not dropped from the register while it is still on
    // disk.
    UnregisterTemporary(templ);
    return fd;
}

// Reads what is there, waiting when a non-blocking descriptor has nothing yet; 0 at the end.
std::size_t ReadSome(int fd, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // Sleeps until there is input instead of spinning. The result of poll is not needed:
            // the next read reports the end or an error.
            pollfd wait{fd, POLLIN, 0};
            ::poll(&wait, 1, -1);
        } else if (errno != EINTR) {
            Fail("standard input", errno);
        }
    }
}

void WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        // A write that returns 0 sets no errno, so it is reported as a full disk.
        if (n <= 0) FailSpool(n < 0 ? errno : ENOSPC);
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// The first bytes, as many as a signature needs unless the stream ends sooner.
std::string ReadHead(int fd) {
    std::string head(kHeadBytes, '\0');
    std::size_t have = 0;
    while (have < head.size()) {
        const std::size_t n = ReadSome(fd, head.data() + have, head.size() - have);
        if (n == 0) break;
        have += n;
    }
    head.resize(have);
    return head;
}

void CheckHead(const std::string& kind, const std::string& head) {
    if (head.empty()) throw IoError("standard input is empty");
    if (!BeginsLike(kind, head))
        throw IoError("standard input does not hold a " + AsciiUpper(kind) +
                      " picture (it begins with " + Hex(head) + ")");
}

[[noreturn]] void TooLarge(std::uint64_t maxBytes) {
    throw IoError("standard input holds more than " + FormatSize(maxBytes) +
                  " (raise the limit with --stdin-limit)");
}

}  // namespace

bool BeginsLike(const std::string& kind, const std::string& head) {
    const std::string lower = AsciiLower(kind);
    bool known = false;
    for (const auto& s : kSignatures) {
        if (!NamesKind(s.kinds, lower)) continue;
        known = true;
        // The length test comes first because substr throws when the offset lies past the end. For
        // emf the head needs 40 + 4 = 44 bytes.
        if (head.size() >= s.offset + s.magic.size() &&
            std::string_view(head).substr(s.offset, s.magic.size()) == s.magic)
            return true;
    }
    return !known;
}

// Reads beneath the stdio buffer of `in`, so whatever was already buffered there would be missing
// from the copy.
FilePtr SpoolToTempFile(std::FILE* in, const std::string& kind, std::uint64_t maxBytes) {
    const int from = ::fileno(in);
    if (from < 0) Fail("standard input", EBADF);
    const std::string head = ReadHead(from);
    CheckHead(kind, head);
    if (head.size() > maxBytes) TooLarge(maxBytes);

    Descriptor spool(AnonymousFile());
    if (spool.get() < 0) FailSpool(errno);
    WriteAll(spool.get(), head.data(), head.size());
    std::uint64_t total = head.size();
    std::vector<char> buffer(kChunk);
    for (std::size_t n; (n = ReadSome(from, buffer.data(), buffer.size())) > 0;) {
        // total never exceeds maxBytes, so the subtraction cannot wrap, whereas total + n could.
        // With a limit of 100 and 90 copied, a chunk of 11 is refused before it is written.
        if (n > maxBytes - total) TooLarge(maxBytes);
        WriteAll(spool.get(), buffer.data(), n);
        total += n;
    }
    if (::lseek(spool.get(), 0, SEEK_SET) != 0) FailSpool(errno);
    FilePtr file(::fdopen(spool.get(), "rb"));
    if (!file) FailSpool(errno);
    // fdopen takes the descriptor over only when it succeeds, so spool stays the owner until then
    // and lets go here; otherwise both would close it.
    spool.release();
    return file;
}

}  // namespace tessaro::cli
