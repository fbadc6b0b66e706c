#include "ui/PreviewPage.h"

#include <new>
#include <utility>

namespace tessaro {

bool StyleAvailable(PreviewStyle style) {
    return !IsSymbolStyle(style);
}

PreviewPage PreviewPage::Make(PreviewStyle style, const PreviewSource& source, GlyphSource& glyphs,
                              std::uint64_t letterSeed) {
    PreviewPage page;
    page.style_ = style;
    if (!StyleAvailable(style)) throw ConversionError("style not available");
    try {
        page.picture_ = source.picture;
    } catch (const std::bad_alloc&) {
        throw ResourceError();
    }
    page.mode_ = source.mode;
    // "Fitted ramp" keeps the mode's colours and swaps only the characters.
    page.ramp_ = style == PreviewStyle::FittedRamp
                     ? BuildRamp(RampKind::Fitted, glyphs, letterSeed)
                     : BuildGlyphRamp(source.mode, glyphs, letterSeed);
    page.lines_ = ShowDocumentBody(page.picture_, page.ramp_, page.mode_);
    return page;
}

std::string PreviewPage::DocumentBytes() const {
    return HtmlDocumentBytes(picture_, ramp_, mode_);
}

}  // namespace tessaro
