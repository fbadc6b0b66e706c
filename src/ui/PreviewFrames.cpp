#include "ui/PreviewFrames.h"

#include <optional>
#include <utility>

#include "base/CellAspect.h"
#include "intake/Intake.h"

namespace tessaro {
namespace {

// As the style's page reads the file: what the converter reads, icons left unscaled.
constexpr IntakeRules kPreviewRules{KindSet::Converter, false};

// How a style samples its picture, as PreviewPage::Make reads the still.
FrameSampling SamplingOf(PreviewStyle style, int width) {
    switch (style) {
        case PreviewStyle::AsSaved:
        case PreviewStyle::FittedRamp:
            return {RasterShape{width, 1.0, 0}, std::nullopt};
        case PreviewStyle::MonochromeArea:
            return {RasterShape{width, kTerminalCellAspect, 0}, SubsampleGrid{1, 1}};
        case PreviewStyle::AsciiTwoColours:
        case PreviewStyle::Blocks:
        case PreviewStyle::Sextants:
            break;
    }
    return {RasterShape{width, kTerminalCellAspect, 0}, kSymbolGrid, nullptr,
            PixelAreas::OfReducedDecode};
}

class StyleFrames final : public PreviewFrames {
  public:
    StyleFrames(Animation animation, const PreviewPage& page, std::optional<SymbolTable> symbols)
        : animation_(std::move(animation)),
          styled_(page.Styled()),
          ramp_(page.Ramp()),
          mode_(page.RampMode()),
          symbols_(std::move(symbols)) {}

    std::uint32_t Plays() const override { return animation_.Plays(); }

    void Rewind() override {
        // Opened at the first frame: the first play need not read the file's start again.
        if (read_) animation_.Rewind();
        read_ = false;
    }

    bool Next(PreviewFrame& frame) override {
        read_ = true;
        SampledFrame sampled;
        if (!animation_.Next(sampled)) return false;
        frame.styled = styled_;
        frame.durationMs = sampled.durationMs;
        if (styled_) {
            frame.cells = MatchSymbols(sampled.pixels, *symbols_, SymbolStyle{});
        } else {
            frame.lines = ShowDocumentBody(sampled.pixels, ramp_, mode_);
        }
        return true;
    }

  private:
    Animation animation_;
    bool styled_;
    GlyphRamp ramp_;
    DocumentMode mode_;
    std::optional<SymbolTable> symbols_;
    bool read_ = false;
};

}  // namespace

std::unique_ptr<PreviewFrames> OpenPreviewFrames(const PreviewSource& source,
                                                 const PreviewPage& page,
                                                 CellGlyphSource& cellGlyphs) {
    // A still picture's timeline is known without reading it, so a still costs nothing here.
    if (source.fileName.empty()) return nullptr;
    Animation animation(PictureSource::FromPath(source.fileName),
                        SamplingOf(page.Style(), source.picture.Width()), {}, kPreviewRules);
    if (!animation.Moves()) return nullptr;
    std::optional<SymbolTable> symbols;
    if (page.Styled()) symbols = BuildSymbolTable(SymbolSetsOf(page.Style()), &cellGlyphs);
    return std::make_unique<StyleFrames>(std::move(animation), page, std::move(symbols));
}

bool OnlyPreviewReads(const std::string& fileName) {
    // The kind as every door takes it from the name.
    const std::string extension = PictureSource::FromPath(fileName).Extension();
    return FindKind(extension, KindSet::Window) == nullptr &&
           FindKind(extension, kPreviewRules.kinds) != nullptr;
}

Raster ReadFirstFrame(const std::string& fileName, int width) {
    return LoadFrameSampled(PictureSource::FromPath(fileName), 1,
                            SamplingOf(PreviewStyle::AsSaved, width), {}, kPreviewRules);
}

}  // namespace tessaro
