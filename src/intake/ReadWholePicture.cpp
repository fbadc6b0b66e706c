#include "intake/ReadWholePicture.h"

#include "base/Paths.h"
#include "intake/OpenForReading.h"
#include "intake/sampling/RasterSink.h"

namespace tessaro {

DisplayedPicture ReadPicture(const std::string& path, const DecodeBudget& budget) {
    const std::string extension = ExtensionOf(path);
    const PictureKindInfo& kind = RequireKind(extension);
    FilePtr file = OpenPictureFile(path);
    RasterSink sink;
    ReadTagged(kind, *MakeReader(extension, budget), file.get(), sink);
    return DisplayedPicture{&kind, sink.Take()};
}

}  // namespace tessaro
