#include "ui/PreviewPage.h"

#include <memory>
#include <new>
#include <utility>

#include "base/AtomicFile.h"
#include "base/CellAspect.h"
#include "base/Error.h"
#include "intake/Intake.h"

namespace tessaro {
namespace {

// "As saved" and "Fitted ramp" keep the saved page's one line per pixel row; these do not.
RasterShape StyledShape(const PreviewSource& source) {
    return RasterShape{source.picture.Width(), kTerminalCellAspect, 0};
}

// The preview reads what the converter reads (GIF and WebP besides the window's kinds), but
// refuses to scale an icon as the window does.
constexpr IntakeRules kPreviewRules{KindSet::Converter, false};

// Every format from the cells and the page they make, by the converter's writers.
void WriteCells(std::FILE* out, const CellLines& cells, const HtmlPage& page, SaveFormat format,
                const std::string& name) {
    switch (format) {
        case SaveFormat::Html:
            WriteHtml(out, cells, page, name);
            return;
        case SaveFormat::Png:
            WritePng(out, cells, PicturePage{}, name);
            return;
        case SaveFormat::Svg:
            WriteSvg(out, cells, PicturePage{}, name);
            return;
    }
}

}  // namespace

SymbolSets SymbolSetsOf(PreviewStyle style) {
    switch (style) {
        case PreviewStyle::AsciiTwoColours:
            return {SymbolSetName::Ascii};
        case PreviewStyle::Blocks:
            return {SymbolSetName::Block, SymbolSetName::Quad};
        case PreviewStyle::Sextants:
            return {SymbolSetName::Sextant};
        default:
            return {};
    }
}

PreviewPage PreviewPage::Make(PreviewStyle style, const PreviewSource& source, GlyphSource& glyphs,
                              CellGlyphSource& cellGlyphs, std::uint64_t letterSeed) {
    PreviewPage page;
    page.style_ = style;
    switch (style) {
        case PreviewStyle::AsSaved:
            page.MakeRampPage(source.picture, source.mode,
                              BuildGlyphRamp(source.mode, glyphs, letterSeed));
            break;
        case PreviewStyle::FittedRamp:
            // The mode's colours, the characters spread over every shade.
            page.MakeRampPage(source.picture, source.mode,
                              BuildRamp(RampKind::Fitted, glyphs, letterSeed));
            break;
        case PreviewStyle::MonochromeArea:
            page.MakeRampPage(
                LoadAreaSampled(PictureSource::FromPath(source.fileName), StyledShape(source),
                                SubsampleGrid{1, 1}, {}, kPreviewRules),
                DocumentMode::Monochrome,
                BuildGlyphRamp(DocumentMode::Monochrome, glyphs, letterSeed));
            break;
        case PreviewStyle::AsciiTwoColours:
        case PreviewStyle::Blocks:
        case PreviewStyle::Sextants:
            page.MakeSymbolPage(source, cellGlyphs);
            break;
    }
    return page;
}

void PreviewPage::MakeRampPage(const Raster& picture, DocumentMode mode, const GlyphRamp& ramp) {
    try {
        picture_ = picture;
    } catch (const std::bad_alloc&) {
        throw ResourceError();
    }
    mode_ = mode;
    ramp_ = ramp;
    lines_ = ShowDocumentBody(picture_, ramp_, mode_);
}

void PreviewPage::MakeSymbolPage(const PreviewSource& source, CellGlyphSource& cellGlyphs) {
    const SymbolSets sets = SymbolSetsOf(style_);
    // The converter's symbol styles average a JPEG's reduced decode too.
    const Raster subsamples =
        LoadAreaSampled(PictureSource::FromPath(source.fileName), StyledShape(source), kSymbolGrid,
                        {}, kPreviewRules, {}, PixelAreas::OfReducedDecode);
    // In colour, on a page's white: each cell's two colours of its own.
    grid_ = MatchSymbols(subsamples, BuildSymbolTable(sets, &cellGlyphs), SymbolStyle{});
    // Made once, so that the copy and every save carry the same fonts: the text font the
    // matcher measured the ASCII shapes in, and the cell font.
    std::shared_ptr<const PageFonts> fonts;
    try {
        fonts = std::make_shared<const PageFonts>(PageFontsFor(grid_, MatchedTextFont));
    } catch (const std::bad_alloc&) {
        throw ResourceError();
    }
    page_ = StyledPage{sets, Backdrop::Light, std::move(fonts)};
}

std::string PreviewPage::DocumentBytes() const {
    return Styled() ? StyledHtmlBytes(grid_, page_) : HtmlDocumentBytes(picture_, ramp_, mode_);
}

void PreviewPage::Write(std::FILE* out, SaveFormat format, const std::string& name) const {
    if (Styled()) {
        WriteCells(out, grid_, page_, format, name);
    } else {
        WriteCells(out, RampCellLines(picture_, ramp_, IsColoured(mode_)), HtmlPage(), format,
                   name);
    }
}

void PreviewPage::Save(SaveFormat format, const std::string& path) const {
    AtomicFile file(path);
    Write(file.Stream(), format, path);
    file.Commit();
}

}  // namespace tessaro
