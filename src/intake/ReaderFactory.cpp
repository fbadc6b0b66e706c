/*
 * Chooses the reader for a picture kind, gives it its budget and runs it, tagging decode errors
 * that carry no reason. Whether the rarer kinds are constructed here or come from a module is
 * settled at build time; callers get the same interface either way.
 */
#include "intake/ReaderFactory.h"

#include <string>

#include "base/Error.h"
#include "intake/ReaderModules.h"
#include "intake/readers/BmpReader.h"
#include "intake/readers/IcoReader.h"
#include "intake/readers/JpegReader.h"
#include "intake/readers/MetafileReader.h"
#include "intake/readers/PngReader.h"
#ifdef TESSARO_READERS_BUILT_IN
#include "intake/gif/GifReader.h"
#include "intake/tiff/TiffReader.h"
#include "intake/webp/WebpReader.h"
#endif

namespace tessaro {
namespace {

// The rarer kinds come from their modules (ReaderModules.h), unless the build links them in.
std::unique_ptr<PictureReader> NewRareReader(const PictureKindInfo& info) {
#ifdef TESSARO_READERS_BUILT_IN
    if (info.kind == PictureKind::Tiff) return std::make_unique<TiffReader>();
    if (info.kind == PictureKind::Gif) return std::make_unique<GifReader>();
    // NewReader passes on just the kinds a module serves, so after TIFF and GIF this is WebP.
    return std::make_unique<WebpReader>();
#else
    return ProgramReaderModules().MakeReader(info);
#endif
}

std::unique_ptr<PictureReader> NewReader(const PictureKindInfo& info) {
    // Asked before the switch, so a served kind never gets as far as its cases.
    if (ReaderModules::Serves(info.kind)) return NewRareReader(info);
    switch (info.kind) {
        case PictureKind::Metafile:
            // True for "emf"; any other metafile extension gives false.
            return std::make_unique<MetafileReader>(info.extension == "emf");
        case PictureKind::Icon:
            return std::make_unique<IcoReader>();
        case PictureKind::Bitmap:
            return std::make_unique<BmpReader>();
        case PictureKind::Jpeg:
            return std::make_unique<JpegReader>();
        case PictureKind::Png:
            return std::make_unique<PngReader>();
        case PictureKind::Tiff:
        case PictureKind::Gif:
        case PictureKind::Webp:
            break;
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<PictureReader> MakeReader(const PictureKindInfo& kind, const DecodeBudget& budget) {
    std::unique_ptr<PictureReader> reader = NewReader(kind);
    if (reader) {
        // Set before the reader is handed out, so the limits already hold when Read or Frames is
        // called.
        reader->SetBudget(budget);
    }
    return reader;
}

void ReadTagged(const PictureKindInfo& kind, PictureReader& reader, std::FILE* file,
                RowSink& sink) {
    try {
        reader.Read(file, sink);
    } catch (const DecodeError& e) {
        // A bare throw passes on the same exception object, with its own reason and details
        // intact.
        if (e.Reason() != ErrorReason::Unspecified) throw;
        // Keeps the text and adds the kind's extension: a PNG failing without a reason leaves as
        // DamagedPicture with "png".
        throw DecodeError(e.what(),
                          {ErrorReason::DamagedPicture, {}, 0, std::string(kind.extension)});
    }
}

}  // namespace tessaro
