#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "intake/PictureReader.h"
#include "intake/RowSink.h"

namespace tessaro::test {

// A sink that keeps what a reader delivers, checking the order the RowSink contract promises.
class CollectingSink : public RowSink {
  public:
    std::function<bool(std::uint32_t)> wants = [](std::uint32_t) { return true; };

    void Begin(ImageSize size) override;
    bool WantsRow(std::uint32_t y) const override { return wants(y); }
    void Row(std::uint32_t y, const std::uint8_t* rgba) override;

    int beginCalls = 0;
    ImageSize size;
    std::vector<std::uint32_t> rowsSeen;
    // One RGBA byte vector per row; rows never delivered stay empty.
    std::vector<std::vector<std::uint8_t>> rows;
};

// Runs reader over bytes as the contents of a real, seekable file.
void ReadBytes(PictureReader& reader, const std::vector<std::uint8_t>& bytes, CollectingSink& sink);

// Runs reader over bytes followed by zeros up to paddedSize bytes (a sparse file of that size,
// without the disk), and gives how many bytes the reader took from it.
std::uint64_t ReadPadded(PictureReader& reader, const std::vector<std::uint8_t>& bytes,
                         std::uint64_t paddedSize, RowSink& sink);

// Runs reader over a file of tests/data.
void ReadDataFile(PictureReader& reader, const char* name, CollectingSink& sink);

// 0xRRGGBBAA for pixel (x, y) of what the sink collected.
std::uint32_t RgbaAt(const CollectingSink& sink, std::uint32_t x, std::uint32_t y);

// All pixels, top row first, as 0xRRGGBBAA.
std::vector<std::uint32_t> AllPixels(const CollectingSink& sink);

}  // namespace tessaro::test
