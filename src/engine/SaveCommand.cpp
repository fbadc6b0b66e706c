#include "base/File.h"
#include "base/Paths.h"
#include "engine/Documents.h"
#include "engine/documents/DocumentStream.h"
#include "engine/documents/HtmlWriter.h"
#include "engine/Ramps.h"

namespace tessaro {

void SaveAsciiGraphic(const std::string& fileName, DocumentMode mode,
                      const std::function<Raster()>& copyPicture, GlyphSource& glyphs,
                      const std::function<void(const std::string&)>& openDocument,
                      std::optional<std::uint64_t> letterSeed) {
    FilePtr file = CreateForWriting(fileName);
    DocumentStream stream(file.get(), fileName);
    const HtmlPage page;  // the ramp's page
    WriteHtmlOpening(stream, page);
    // The opening lines reach the file before anything else can fail, so a failed save always
    // leaves a recognisable start of a document.
    stream.Flush();
    const GlyphRamp ramp =
        BuildGlyphRamp(mode, glyphs, letterSeed ? *letterSeed : FreshLetterSeed());
    {
        const Raster picture = copyPicture();
        WriteHtmlLines(stream, RampCellLines(picture, ramp, IsColoured(mode)), page);
    }
    WriteHtmlClosing(stream);
    stream.Flush();
    CloseWrittenFile(std::move(file), fileName);
    openDocument(AbsolutePath(fileName));
}

}  // namespace tessaro
