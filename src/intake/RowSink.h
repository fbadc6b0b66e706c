#pragma once

#include <cstdint>

namespace tessaro {

// Size of a decoded picture in pixels, known before the first row arrives.
struct ImageSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Where a reader delivers its pixels, top row first. A reader calls Begin once, then Row for
// every y from 0 to height-1 in order for which WantsRow(y) is true; rows not wanted may be skipped
// without decoding (libjpeg-turbo can skip scanlines). The desktop program keeps every row; the
// converter keeps only the rows its sampling reads.
//
// Pixels come as RGBA, 8 bits per channel (r, g, b, a bytes), width*4 bytes per row; a picture
// without transparency gives alpha 255 everywhere.
class RowSink {
  public:
    virtual ~RowSink() = default;
    // May throw (for example ResourceError when the sink cannot hold that size).
    virtual void Begin(ImageSize size) = 0;
    virtual bool WantsRow(std::uint32_t y) const = 0;
    // Whether the sink reads column x of the rows it takes; asked after Begin. The pixels of the
    // other columns in the rows handed to Row are unspecified: a reader may leave them undecoded
    // (JPEG transforms only the 8×8 blocks that wanted columns read). Every column by default.
    virtual bool WantsColumn(std::uint32_t) const { return true; }
    virtual void Row(std::uint32_t y, const std::uint8_t* rgba) = 0;
    // Room for the width*4 RGBA bytes of wanted row y inside the sink's own storage, or nullptr
    // (the default). A reader that must hold rows before it can deliver them in order (Adam7
    // passes, pictures stored bottom up) parks them there instead of holding a second copy of
    // the picture, and then passes that same pointer to Row(y, ...).
    virtual std::uint8_t* RowStorage(std::uint32_t) { return nullptr; }
};

}  // namespace tessaro
