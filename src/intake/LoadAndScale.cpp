#include "intake/LoadAndScale.h"

#include <string>
#include <utility>

#include "base/Error.h"
#include "base/Format.h"
#include "base/Paths.h"
#include "intake/OpenForReading.h"
#include "intake/ReadWholePicture.h"
#include "intake/sampling/SamplingSink.h"
#include "intake/ScaleChecks.h"
#include "intake/sampling/Scaling.h"

namespace tessaro {

void RefuseNegativeWidth(int width) {
    if (width < 0) {
        throw Error("The image width must not be negative.",
                    {ErrorReason::NegativeWidth, {}, 0, {}});
    }
}

void RequireTakesRaster(const PictureKindInfo& kind, const IntakeRules& rules) {
    if (rules.scaleIcons && kind.kind == PictureKind::Icon) return;
    if (!kind.takesRaster) {
        throw ConversionError(Format("%s kann nicht zu %s zugewiesen werden", "TBitmap",
                                     std::string(kind.className).c_str()),
                              {ErrorReason::CannotScaleKind, {}, 0, std::string(kind.extension)});
    }
}

void LoadAndScalePicture(PictureState& state, const std::string& fileName, int width) {
    RefuseNegativeWidth(width);
    // From here on the new picture is displayed even if scaling it fails.
    state.displayed = ReadPicture(fileName);
    DisplayedPicture& shown = *state.displayed;

    Raster scaled;
    scaled.SetWidth(width);
    scaled.SetHeight(ScaledHeight(shown.pixels.Width(), shown.pixels.Height(), width));
    ScaleNearest(shown.pixels, scaled);
    RequireTakesRaster(*shown.kind);
    shown.pixels = std::move(scaled);
    state.loaded = true;
}

Raster LoadScaledRaster(std::FILE* seekableFile, std::string_view extension, int width,
                        const DecodeBudget& budget, const IntakeRules& rules) {
    return LoadScaledRaster(seekableFile, extension, RasterShape{width, 1.0, 0}, budget, rules);
}

Raster LoadScaledRaster(std::FILE* seekableFile, std::string_view extension,
                        const RasterShape& shape, const DecodeBudget& budget,
                        const IntakeRules& rules) {
    RefuseNegativeWidth(shape.width);
    const PictureKindInfo& kind = RequireKind(extension, rules.kinds);
    SamplingSink sink(shape, budget.cells);
    ReadTagged(kind, *MakeReader(extension, budget, rules.kinds), seekableFile, sink);
    Raster scaled = sink.Take();
    RequireTakesRaster(kind, rules);
    return scaled;
}

Raster LoadScaledFile(const std::string& path, int width, const DecodeBudget& budget,
                      const IntakeRules& rules) {
    return LoadScaledFile(path, RasterShape{width, 1.0, 0}, budget, rules);
}

Raster LoadScaledFile(const std::string& path, const RasterShape& shape, const DecodeBudget& budget,
                      const IntakeRules& rules) {
    RefuseNegativeWidth(shape.width);
    const std::string extension = ExtensionOf(path);
    RequireKind(extension, rules.kinds);
    FilePtr file = OpenPictureFile(path);
    return LoadScaledRaster(file.get(), extension, shape, budget, rules);
}

}  // namespace tessaro
