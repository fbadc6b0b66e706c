#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Raster.h"
#include "intake/DecodeBudget.h"
#include "intake/DisplayedPicture.h"
#include "intake/sampling/Scaling.h"

namespace tessaro {

// What the main window shows: the displayed picture (none before the first successful read)
// and whether a load has ever completed.
struct PictureState {
    std::optional<DisplayedPicture> displayed;
    bool loaded = false;
};

// Reads the file anew and scales it to `width` pixels, the height following the picture's aspect
// ratio. On success the displayed picture holds the scaled pixels and `loaded` is true.
// When the file cannot be read, the state is unchanged. When the read picture cannot be scaled
// (width 0 picture, raster too large, an icon or metafile refusing the scaled raster), it is
// displayed unscaled and `loaded` keeps its value. A negative width is refused before anything
// is read.
void LoadAndScalePicture(PictureState& state, const std::string& fileName, int width);

// Where a caller reads differently from the window: which kinds it knows, and whether an icon is
// scaled like any other picture instead of being refused as one that cannot take a raster.
struct IntakeRules {
    KindSet kinds = KindSet::Window;
    bool scaleIcons = false;
};
// The converter reads GIF and WebP too, and scales icons; metafiles it still cannot render.
inline constexpr IntakeRules kConverterRules{KindSet::Converter, true};

// The raster LoadAndScalePicture would display for this file and width, with the same errors,
// but decoded without holding the whole picture: only the rows and columns that the scaling
// reads are kept, and JPEG rows that no output row needs are not decoded at all.
// The budget bounds what the reader may cost on top of the kept rows. The rules, when given,
// widen what is read beyond the window's behaviour.
Raster LoadScaledRaster(std::FILE* seekableFile, std::string_view extension, int width,
                        const DecodeBudget& budget = {}, const IntakeRules& rules = {});
Raster LoadScaledFile(const std::string& path, int width, const DecodeBudget& budget = {},
                      const IntakeRules& rules = {});
// The same for a raster of the given shape (see RasterShape): at cell aspect 1 and without a line
// limit, the raster of its width.
Raster LoadScaledRaster(std::FILE* seekableFile, std::string_view extension,
                        const RasterShape& shape, const DecodeBudget& budget = {},
                        const IntakeRules& rules = {});
Raster LoadScaledFile(const std::string& path, const RasterShape& shape,
                      const DecodeBudget& budget = {}, const IntakeRules& rules = {});

}  // namespace tessaro
