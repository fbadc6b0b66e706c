#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "intake/readers/DibHeader.h"

namespace tessaro {

// Expands BI_RLE8 / BI_RLE4 data into one palette index per pixel. rows[s] is where the width
// indices of stored row s go, the bottom row first as the file stores it; rows nobody wants may
// share one scratch row. Pixels the data never paints (skipped by a delta or left by an early end
// of line or end of bitmap) keep what their row held: callers zero them, the first palette
// colour. A run, literal or delta that would reach outside the picture, or data cut inside a
// command, raises DecodeError; data that simply stops between commands ends the picture there.
void DecodeDibRle(const DibHeader& header, std::span<const std::uint8_t> data,
                  const char* damagedText, std::span<std::uint8_t* const> rows);

// The most bytes an RLE stream can use for a picture of this size: no command spends more than
// four bytes on a pixel (a one-pixel delta), nor on a row (a delta one row down), and every
// command moves on, so data beyond this holds nothing a decoder could paint.
std::uint64_t MaxDibRleBytes(const DibHeader& header);

}  // namespace tessaro
