/*
 * Reads byte ranges from an open C file, with offsets counted from where the file stood when the
 * window was built. The constructor fixes that start and the size up to the file's end, and reads
 * are checked against the window before the stream is moved. File failures become DecodeError with
 * the caller's text.
 */
#include "intake/FileWindow.h"

#include <limits>
#include <new>
#include <stdexcept>

#include "engine/Error.h"

namespace tessaro {

std::vector<std::uint8_t> ByteBuffer(std::uint64_t size) {
    if (size > std::numeric_limits<std::size_t>::max()) throw ResourceError();
    try {
        return std::vector<std::uint8_t>(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        throw ResourceError();
    } catch (const std::length_error&) {
        throw ResourceError();
    }
}

FileWindow::FileWindow(std::FILE* file, const char* damagedText)
    : file_(file), damagedText_(damagedText) {
    if (file_ == nullptr) Fail();
    start_ = std::ftell(file_);
    if (start_ < 0 || std::fseek(file_, 0, SEEK_END) != 0) Fail();
    const long end = std::ftell(file_);
    if (end < start_) Fail();
    // A file standing at 100 with its end at 350 gives a window of 250 bytes.
    size_ = static_cast<std::uint64_t>(end - start_);
}

void FileWindow::ReadAt(std::uint64_t offset, void* out, std::size_t count) const {
    if (!Holds(offset, count)) Fail();
    const std::uint64_t absolute = static_cast<std::uint64_t>(start_) + offset;
    // fseek takes a long, so a larger position is refused before the cast could change it.
    if (absolute > static_cast<std::uint64_t>(std::numeric_limits<long>::max())) Fail();
    if (std::fseek(file_, static_cast<long>(absolute), SEEK_SET) != 0) Fail();
    if (count > 0 && std::fread(out, 1, count, file_) != count) Fail();
}

std::vector<std::uint8_t> FileWindow::BytesAt(std::uint64_t offset, std::uint64_t count) const {
    if (!Holds(offset, count)) Fail();
    // Allocated only after the range check, so an oversized count fails as damage, not as lack of
    // memory.
    auto bytes = ByteBuffer(count);
    ReadAt(offset, bytes.data(), bytes.size());
    return bytes;
}

void FileWindow::Fail() const {
    throw DecodeError(damagedText_);
}

}  // namespace tessaro
