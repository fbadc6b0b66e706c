#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/Error.h"
#include "base/Format.h"

namespace tessaro {

// Little-endian reads over a block of bytes that never step outside it. Every reader's headers
// come from untrusted files, so running past the end is a property of the file, not a bug: it
// raises DecodeError with the reader's own text.
class ByteReader {
  public:
    ByteReader(std::span<const std::uint8_t> bytes, const char* damagedText)
        : bytes_(bytes), damagedText_(damagedText) {}
    // A reader over a temporary buffer would outlive the bytes it reads.
    ByteReader(std::vector<std::uint8_t>&&, const char*) = delete;

    std::size_t Position() const { return pos_; }
    std::size_t Size() const { return bytes_.size(); }
    std::size_t Remaining() const { return bytes_.size() - pos_; }

    void Seek(std::uint64_t pos) {
        if (pos > bytes_.size()) Fail();
        pos_ = static_cast<std::size_t>(pos);
    }
    void Skip(std::uint64_t count) {
        if (count > Remaining()) Fail();
        pos_ += static_cast<std::size_t>(count);
    }

    std::uint8_t U8() { return static_cast<std::uint8_t>(Take(1)); }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Take(2)); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Take(4)); }
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }

    // The next count bytes, without copying; the reader moves past them.
    std::span<const std::uint8_t> Bytes(std::uint64_t count) {
        if (count > Remaining()) Fail();
        auto out = bytes_.subspan(pos_, static_cast<std::size_t>(count));
        pos_ += static_cast<std::size_t>(count);
        return out;
    }

    [[noreturn]] void Fail() const { throw DecodeError(damagedText_); }
    // The same text, for a size beyond the picture limit.
    [[noreturn]] void FailTooLarge() const {
        throw DecodeError(damagedText_, {ErrorReason::PictureTooLarge, {}, 0, {}});
    }

  private:
    std::uint64_t Take(std::size_t count) {
        if (count > Remaining()) Fail();
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            value |= static_cast<std::uint64_t>(bytes_[pos_ + i]) << (8 * i);
        }
        pos_ += count;
        return value;
    }

    std::span<const std::uint8_t> bytes_;
    const char* damagedText_;
    std::size_t pos_ = 0;
};

}  // namespace tessaro
