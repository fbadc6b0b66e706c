/*
 * Copies a raster row by row into a 32-bit QImage, converting each pixel's channels to Qt's
 * layout.
 */
#include "ui/RasterImage.h"

#include "base/Error.h"
#include "base/Format.h"

namespace tessaro {

QImage RasterToImage(const Raster& raster) {
    // An empty raster returns a null image here; further down, a null image means a failed
    // allocation.
    if (raster.Width() == 0 || raster.Height() == 0) return {};
    QImage image(raster.Width(), raster.Height(), QImage::Format_RGB32);
    if (image.isNull()) throw ResourceError();
    for (int y = 0; y < raster.Height(); ++y) {
        const Pixel* in = raster.Row(y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < raster.Width(); ++x) {
            out[x] = qRgb(RedOf(in[x]), GreenOf(in[x]), BlueOf(in[x]));
        }
    }
    return image;
}

}  // namespace tessaro
