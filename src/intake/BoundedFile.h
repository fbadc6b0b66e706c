#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "base/File.h"

namespace tessaro {

// Random access to a picture file from the position it had when the reader got it. The size is
// taken once up front so that every offset and length a header declares can be checked against
// it before anything is read or allocated. A short read or a failing seek means the file is not
// what its headers say: DecodeError with the reader's text.
// A zeroed buffer of size bytes; a size the memory cannot hold raises ResourceError.
std::vector<std::uint8_t> ByteBuffer(std::uint64_t size);

class BoundedFile {
  public:
    BoundedFile(std::FILE* file, const char* damagedText);

    std::uint64_t Size() const { return size_; }
    const char* DamagedText() const { return damagedText_; }

    // True when [offset, offset + count) lies inside the file.
    bool Holds(std::uint64_t offset, std::uint64_t count) const {
        return offset <= size_ && count <= size_ - offset;
    }

    void ReadAt(std::uint64_t offset, void* out, std::size_t count) const;
    // Reads [offset, offset + count) into a new buffer; the range is checked against the file
    // before the buffer is allocated.
    std::vector<std::uint8_t> BytesAt(std::uint64_t offset, std::uint64_t count) const;

    // A read-only stream over [offset, offset + count) of the file, for a library that reads
    // through a FILE* (an icon's embedded PNG): nothing is copied, and the stream ends where the
    // range does. It reads through this window's file, which must outlive it.
    FilePtr OpenRange(std::uint64_t offset, std::uint64_t count) const;

    [[noreturn]] void Fail() const;

  private:
    std::FILE* file_;
    const char* damagedText_;
    long start_ = 0;
    std::uint64_t size_ = 0;
};

}  // namespace tessaro
