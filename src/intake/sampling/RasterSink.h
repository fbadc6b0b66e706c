#pragma once

#include <cstdint>
#include <utility>

#include "engine/Raster.h"
#include "intake/RowSink.h"

namespace tessaro {

// Keeps every row of the picture, laid over white: what the desktop program displays.
class RasterSink final : public RowSink {
  public:
    void Begin(ImageSize size) override;
    bool WantsRow(std::uint32_t) const override { return true; }
    void Row(std::uint32_t y, const std::uint8_t* rgba) override;
    // The raster's own row: a pixel takes four bytes there as in RGBA, and Row() lays each
    // pixel over white in place, reading its four bytes before writing them.
    std::uint8_t* RowStorage(std::uint32_t y) override;

    Raster Take() { return std::move(raster_); }

  private:
    Raster raster_;
};

// A picture size as raster dimensions; sizes no raster can have raise ResourceError.
int RasterDimension(std::uint32_t n);

}  // namespace tessaro
