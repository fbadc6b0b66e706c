#pragma once
// What the GIF reader and the GIF frame reader share: giflib's handle reading straight from an
// open stream, and giflib's error codes raised as DecodeError.

#include <gif_lib.h>

#include <cstdint>
#include <cstdio>
#include <memory>

namespace tessaro {

// giflib's decoder state: the LZW prefix, suffix and stack tables, the colour maps and the file
// record, rounded up.
constexpr std::uint64_t kGiflibStateBytes = 64 * 1024;

// Raises DecodeError with giflib's description of code.
[[noreturn]] void FailGif(int code);

struct GifCloser {
    void operator()(GifFileType* gif) const;
};
using GifPtr = std::unique_ptr<GifFileType, GifCloser>;

// Opens the GIF at the stream's position; giflib pulls its bytes straight from it, no copy.
GifPtr OpenGif(std::FILE* file);

}  // namespace tessaro
