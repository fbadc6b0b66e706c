#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "intake/DibHeader.h"

namespace tessaro {

// Expands BI_RLE8 / BI_RLE4 data into one palette index per pixel, width × height of them, the
// bottom row first as the file stores it. Pixels the data never paints (skipped by a delta or
// left by an early end of line or end of bitmap) keep index 0, the first palette colour.
// A run, literal or delta that would reach outside the picture, or data cut inside a command,
// raises DecodeError; data that simply stops between commands ends the picture there.
std::vector<std::uint8_t> DecodeDibRle(const DibHeader& header, std::span<const std::uint8_t> data,
                                       const char* damagedText);

}  // namespace tessaro
