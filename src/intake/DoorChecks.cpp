/*
 * Holds two refusals made on the way to a scaled raster, one for the requested width and one for
 * the picture's kind; both report by throwing.
 */
#include "intake/DoorChecks.h"

#include <string>

#include "base/Error.h"
#include "base/Format.h"

namespace tessaro {

void RefuseNegativeWidth(int width) {
    if (width < 0) {
        throw Error("The image width must not be negative.",
                    {ErrorReason::NegativeWidth, {}, 0, {}});
    }
}

void RequireTakesRaster(const PictureKindInfo& kind, const IntakeRules& rules) {
    // Must come before the flag test, because the icon entry in the kind table has takesRaster
    // false.
    if (rules.scaleIcons && kind.kind == PictureKind::Icon) return;
    if (!kind.takesRaster) {
        throw ConversionError(Format("%s kann nicht zu %s zugewiesen werden", "TBitmap",
                                     std::string(kind.className).c_str()),
                              {ErrorReason::CannotScaleKind, {}, 0, std::string(kind.extension)});
    }
}

}  // namespace tessaro
