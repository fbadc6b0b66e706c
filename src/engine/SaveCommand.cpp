#include "engine/SaveCommand.h"

#include "base/File.h"
#include "base/Paths.h"
#include "engine/Ramps.h"
#include "engine/documents/DocumentStream.h"
#include "engine/documents/HtmlDocument.h"

namespace tessaro {

void SaveAsciiGraphic(const std::string& fileName, DocumentMode mode,
                      const std::function<Raster()>& copyPicture, GlyphSource& glyphs,
                      const std::function<void(const std::string&)>& openDocument,
                      std::optional<std::uint64_t> letterSeed) {
    FilePtr file = CreateForWriting(fileName);
    DocumentStream stream(file.get(), fileName);
    WriteHtmlPrologue(stream);
    // The prologue reaches the file before anything else can fail, so a failed save always
    // leaves a recognisable start of a document.
    stream.Flush();
    const GlyphRamp ramp =
        BuildGlyphRamp(mode, glyphs, letterSeed ? *letterSeed : FreshLetterSeed());
    {
        const Raster picture = copyPicture();
        WriteHtmlRows(stream, picture, ramp, mode);
    }
    WriteHtmlEpilogue(stream);
    stream.Flush();
    CloseWrittenFile(std::move(file), fileName);
    openDocument(AbsolutePath(fileName));
}

}  // namespace tessaro
