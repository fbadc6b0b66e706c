#pragma once

#include <cstdint>
#include <vector>

#include "intake/PictureReader.h"
#include "intake/RowSink.h"
#include "support/ProbeSink.h"

namespace tessaro::test {

// Runs reader over bytes as the contents of a real, seekable file.
void ReadBytes(PictureReader& reader, const std::vector<std::uint8_t>& bytes, ProbeSink& sink);

// Runs reader over bytes followed by zeros up to paddedSize bytes (a sparse file of that size,
// without the disk), and gives how many bytes the reader took from it.
std::uint64_t ReadPadded(PictureReader& reader, const std::vector<std::uint8_t>& bytes,
                         std::uint64_t paddedSize, RowSink& sink);

// Runs reader over a file of tests/data.
void ReadDataFile(PictureReader& reader, const char* name, ProbeSink& sink);

// 0xRRGGBBAA for pixel (x, y) of what the sink collected.
std::uint32_t RgbaAt(const ProbeSink& sink, std::uint32_t x, std::uint32_t y);

// All pixels, top row first, as 0xRRGGBBAA.
std::vector<std::uint32_t> AllPixels(const ProbeSink& sink);

}  // namespace tessaro::test
