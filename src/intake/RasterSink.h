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

    Raster Take() { return std::move(raster_); }

  private:
    Raster raster_;
};

// A picture size as raster dimensions; sizes no raster can have raise ResourceError.
int RasterDimension(std::uint32_t n);

}  // namespace tessaro
