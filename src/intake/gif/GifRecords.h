#pragma once
// What the GIF frame reader and the timeline pass read alike from a GIF's records, so that the
// timeline gives the durations and the plays the frames are then played with.

#include <gif_lib.h>

#include <cstdint>
#include <cstring>

namespace tessaro {

// Browsers show a delay of 10 ms or less as 100 ms.
inline std::uint32_t GifDurationMs(std::uint32_t delayCs) {
    const std::uint32_t ms = delayCs * 10;
    return ms <= 10 ? 100 : ms;
}

// The loop count of a NETSCAPE2.0 block's data sub-block (01 lo hi), or -1 for any other.
inline int GifLoopCount(const GifByteType* block) {
    if (block == nullptr || block[0] < 3 || block[1] != 1) return -1;
    return block[2] | (block[3] << 8);
}

// Whether an application extension's first block names NETSCAPE2.0, the loop block.
inline bool IsNetscapeBlock(const GifByteType* block) {
    return block != nullptr && block[0] == 11 && std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0;
}

// The plays a loop count gives: it counts the repeats after the first play, 0 for ever. 65535
// repeats are 65536 plays, which fit.
inline std::uint32_t GifPlays(int loopCount) {
    return loopCount == 0 ? 0 : static_cast<std::uint32_t>(loopCount) + 1;
}

// DGifGetImageDesc appends a record of every frame (with a copy of its local colour map) to
// gif->SavedImages even when nobody slurps the file: a hundred thousand frames hold 85 MiB.
inline void ForgetSavedImages(GifFileType* gif) {
    GifFreeSavedImages(gif);
    gif->ImageCount = 0;
}

}  // namespace tessaro
