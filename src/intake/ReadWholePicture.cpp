/*
 * Opens a source, decodes it into a raster and returns that with its kind.
 */
#include "intake/ReadWholePicture.h"

#include "intake/OpenForReading.h"
#include "intake/ReaderFactory.h"
#include "intake/sampling/RasterSink.h"

namespace tessaro {

DisplayedPicture ReadPicture(const PictureSource& source, const DecodeBudget& budget) {
    const OpenedPicture picture = OpenPicture(source, KindSet::Window);
    RasterSink sink;
    // The temporary reader lives until this whole call has finished.
    ReadTagged(picture.kind, *MakeReader(picture.kind, budget), picture.file, sink);
    return DisplayedPicture{&picture.kind, sink.Take()};
}

}  // namespace tessaro
