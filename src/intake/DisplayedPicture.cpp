/*
 * Copies a displayed picture's pixels out by value after refusing metafiles. A null kind is not
 * refused, so a picture without a kind counts as copyable.
 */
#include <string>

#include "base/Error.h"
#include "base/Format.h"
#include "intake/LoadAndScale.h"

namespace tessaro {

Raster CopyPictureToRaster(const DisplayedPicture& picture) {
    if (picture.kind != nullptr && picture.kind->kind == PictureKind::Metafile) {
        throw ConversionError(
            Format("%s kann nicht zu %s zugewiesen werden",
                   std::string(picture.kind->className).c_str(), "TBitmap"),
            {ErrorReason::CannotCopyKind, {}, 0, std::string(picture.kind->extension)});
    }
    return picture.pixels;
}

}  // namespace tessaro
