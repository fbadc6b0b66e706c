/*
 * Reads byte ranges of an open picture file, each checked against the size measured at
 * construction. Offsets count from where the file stood then, not from its first byte. Direct
 * reads and the streams opened over a range share one FILE*, so both seek before they read and
 * neither relies on the position the other left.
 */
#include "intake/BoundedFile.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

#include "base/Error.h"
#include "base/Format.h"

namespace tessaro {

std::vector<std::uint8_t> ByteBuffer(std::uint64_t size) {
    if (size > std::numeric_limits<std::size_t>::max()) throw ResourceError();
    // The vector throws length_error for a size above its max_size and bad_alloc when the
    // allocation fails; callers see ResourceError for both.
    try {
        return std::vector<std::uint8_t>(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        throw ResourceError();
    } catch (const std::length_error&) {
        throw ResourceError();
    }
}

BoundedFile::BoundedFile(std::FILE* file, const char* damagedText)
    : file_(file), damagedText_(damagedText) {
    if (file_ == nullptr) Fail();
    start_ = std::ftell(file_);
    if (start_ < 0 || std::fseek(file_, 0, SEEK_END) != 0) Fail();
    const long end = std::ftell(file_);
    if (end < start_) Fail();
    size_ = static_cast<std::uint64_t>(end - start_);
}

void BoundedFile::ReadAt(std::uint64_t offset, void* out, std::size_t count) const {
    if (!Holds(offset, count)) Fail();
    const std::uint64_t absolute = static_cast<std::uint64_t>(start_) + offset;
    // fseek takes a long, so an offset beyond its range is refused rather than converted.
    if (absolute > static_cast<std::uint64_t>(std::numeric_limits<long>::max())) Fail();
    if (std::fseek(file_, static_cast<long>(absolute), SEEK_SET) != 0) Fail();
    if (count > 0 && std::fread(out, 1, count, file_) != count) Fail();
}

std::vector<std::uint8_t> BoundedFile::BytesAt(std::uint64_t offset, std::uint64_t count) const {
    if (!Holds(offset, count)) Fail();
    auto bytes = ByteBuffer(count);
    ReadAt(offset, bytes.data(), bytes.size());
    return bytes;
}

namespace {

// pos stays within 0 to count, which keeps the subtraction in ReadRange from wrapping.
struct RangeCookie {
    std::FILE* file;
    std::uint64_t start;  // absolute offset of the range
    std::uint64_t count;
    std::uint64_t pos = 0;
};

// With count 10 and pos 8, a request for 4096 bytes is cut to 2, and the next call returns 0, the
// end of the stream.
ssize_t ReadRange(void* cookie, char* out, std::size_t size) {
    auto& range = *static_cast<RangeCookie*>(cookie);
    const std::uint64_t left = range.count - range.pos;
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(size, left));
    const std::uint64_t at = range.start + range.pos;
    if (want == 0) return 0;
    if (at > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) ||
        fseeko(range.file, static_cast<off_t>(at), SEEK_SET) != 0) {
        return -1;
    }
    const std::size_t got = std::fread(out, 1, want, range.file);
    range.pos += got;
    return static_cast<ssize_t>(got);
}

// Moves only pos; the file itself is sought at the next read. A target equal to count is allowed,
// while one outside the range returns -1 and leaves pos as it was.
int SeekRange(void* cookie, off64_t* offset, int whence) {
    auto& range = *static_cast<RangeCookie*>(cookie);
    const std::int64_t base = whence == SEEK_SET   ? 0
                              : whence == SEEK_CUR ? static_cast<std::int64_t>(range.pos)
                                                   : static_cast<std::int64_t>(range.count);
    const std::int64_t target = base + *offset;
    if (target < 0 || static_cast<std::uint64_t>(target) > range.count) return -1;
    range.pos = static_cast<std::uint64_t>(target);
    *offset = target;
    return 0;
}

// Frees the cookie only; the underlying file stays open for its owner.
int CloseRange(void* cookie) {
    delete static_cast<RangeCookie*>(cookie);
    return 0;
}

}  // namespace

FilePtr BoundedFile::OpenRange(std::uint64_t offset, std::uint64_t count) const {
    if (!Holds(offset, count)) Fail();
    // The unique_ptr owns the cookie until fopencookie has succeeded, so a failure there frees it.
    auto cookie = std::make_unique<RangeCookie>(
        RangeCookie{file_, static_cast<std::uint64_t>(start_) + offset, count});
    const cookie_io_functions_t io{ReadRange, nullptr, SeekRange, CloseRange};
    std::FILE* stream = fopencookie(cookie.get(), "rb", io);
    if (stream == nullptr) throw ResourceError();
    cookie.release();  // CloseRange frees it with the stream
    return FilePtr(stream);
}

void BoundedFile::Fail() const {
    throw DecodeError(damagedText_);
}

}  // namespace tessaro
