#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tessaro {

// How many Huffman groups a lossless (VP8L) picture's entropy image selects, read from the
// stream's header as libwebp reads it: past the transforms (each sub-image decoded, its values
// dropped) to the colour cache and the entropy image, which is decoded to count its groups.
// libwebp allocates a table set for each group before it reads any pixel of the picture, so the
// count is known, and charged, before libwebp runs.
struct EntropyGroups {
    std::uint32_t groups = 1;    // the group tables libwebp makes (see CountGroups)
    std::uint32_t maxIndex = 0;  // the largest group index the entropy image names
    int cacheBits = 0;           // the main picture's colour cache, which widens every group
};

// `data` starts at the transforms: after the 5-byte header of a VP8L chunk, or after the one-byte
// header of a lossless ALPH chunk. Empty when the stream ends or breaks before the groups are
// known; libwebp then stops at the same place, before it has allocated them. Holds the entropy
// image while it is decoded: a word for each 4 × 4 pixels of the picture at most.
std::optional<EntropyGroups> ReadEntropyGroups(const std::uint8_t* data, std::size_t size,
                                               std::uint32_t width, std::uint32_t height);

}  // namespace tessaro
