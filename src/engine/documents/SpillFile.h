#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/Descriptor.h"

namespace tessaro {

// Where a piece of what was spilled lies.
struct SpillPlace {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// A temporary file without a name (in $TMPDIR, else /tmp) for what a writer must set aside until
// it can write it in its place: nothing is left behind however the process ends. Appends are
// buffered; reading back sees everything appended before. Failures raise IoError naming the
// folder, so "No space left on device" says where space ran out.
class SpillFile {
  public:
    SpillFile();

    SpillPlace Append(std::string_view bytes);
    // Appends the bytes at place to text.
    void ReadInto(const SpillPlace& place, std::string& text);

  private:
    void WriteBuffer();
    [[noreturn]] void Fail(int error) const;

    std::string folder_;
    Descriptor fd_;
    std::string buffer_;
    std::uint64_t size_ = 0;
};

}  // namespace tessaro
